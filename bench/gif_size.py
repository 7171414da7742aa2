#!/usr/bin/env python3
"""rds2cast --gif on the tests' moving ball (100 frames, 80 x 20 cells, made
by kiroman /S): its size against what `gifsicle -O3` makes of the same GIF
(at most 1.1x), and the time it takes against ImageMagick's `convert` of the
same frames (the GIF's frames whole, as PNG files, with their delays, into
a GIF whose frames convert lays over one another: -layers Optimize, on one
thread as rds2cast runs). Runs take turns; each time is the median of the
runs (spread min..max).

    gif_size.py KIROMAN RDS2CAST [--runs N]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'rds2cast'))
from conversion_cases import moving_ball  # noqa: E402

SIZE_TARGET = 1.1


def timed(command, out=None):
    started = time.perf_counter()
    with open(out, 'wb') if out else open(os.devnull, 'wb') as sink:
        subprocess.run(command, stdout=sink, check=True, env=dict(os.environ, MAGICK_THREAD_LIMIT='1'))
    return time.perf_counter() - started


def spread(times):
    return '%.1f ms (%.1f..%.1f)' % (statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kiroman, rds2cast = (os.path.abspath(p) for p in sys.argv[1:3])
    runs = int(sys.argv[sys.argv.index('--runs') + 1]) if '--runs' in sys.argv else 3
    for tool in ('gifsicle', 'convert', 'identify'):
        if subprocess.run(['which', tool], stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit('%s is needed (Debian packages gifsicle, imagemagick)' % tool)
    with tempfile.TemporaryDirectory(prefix='gif-bench-') as work:
        with open(os.path.join(work, 'ball.txt'), 'wb') as f:
            f.write(moving_ball())
        subprocess.run([kiroman, '/S', 'ball.txt'], cwd=work, input=b'x', stdout=subprocess.DEVNULL, check=True)
        rds, made = os.path.join(work, 'ball.rds'), os.path.join(work, 'ball.gif')
        timed([rds2cast, '--gif', rds], made)
        optimised = os.path.join(work, 'optimised.gif')
        subprocess.run(['gifsicle', '-O3', made, '-o', optimised], check=True)

        # The same frames whole, with their delays, for convert.
        delays = subprocess.run(['identify', '-format', '%T,', made], stdout=subprocess.PIPE,
                                check=True).stdout.decode().split(',')[:-1]
        pattern = os.path.join(work, 'frame-%04d.png')
        subprocess.run(['convert', made, '-coalesce', pattern], check=True)
        magick_args = ['convert', '-loop', '0']
        for k, delay in enumerate(delays):
            magick_args += ['-delay', delay, pattern % k]
        magick = os.path.join(work, 'magick.gif')
        magick_args += ['-layers', 'Optimize', magick]

        ours, theirs = [], []
        for _ in range(runs):
            ours.append(timed([rds2cast, '--gif', rds]))
            theirs.append(timed(magick_args))
        size, gifsicle_size, magick_size = (os.path.getsize(p) for p in (made, optimised, magick))
    ratio = size / gifsicle_size
    rows = [
        ('measure', 'rds2cast --gif', 'against', 'ratio', 'target', 'met'),
        ('GIF size, ball of 100 frames', '%d bytes' % size, 'gifsicle -O3 %d bytes' % gifsicle_size,
         '%.3fx' % ratio, '<= %.1fx' % SIZE_TARGET, 'yes' if ratio <= SIZE_TARGET else 'NO'),
        ('(peer) GIF size, convert -layers Optimize', '%d bytes' % size, 'convert %d bytes' % magick_size,
         '%.3fx' % (size / magick_size), '(peer)', '-'),
        ('time to make it, %d frames' % len(delays), spread(ours), 'convert ' + spread(theirs),
         '%.0fx faster' % (statistics.median(theirs) / statistics.median(ours)), '(peer)', '-'),
    ]
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print('| ' + ' | '.join(c.ljust(w) for c, w in zip(row, widths)) + ' |')
        if n == 0:
            print('|' + '|'.join('-' * (w + 2) for w in widths) + '|')
    return 0 if ratio <= SIZE_TARGET else 1


if __name__ == '__main__':
    sys.exit(main())
