#!/usr/bin/env python3
"""rds2cast --gif on each kind of recording of the tests (gif_kinds.py:
moving shapes, noise, text art, a clip's frames, a slideshow, a still, made
by kiroman /S): its size against what `gifsicle -O3` makes of the same GIF
(at most 1.1x); on the tests' moving ball (100 frames, 80 x 20 cells) also
against ImageMagick's `convert -layers Optimize`, and the time it takes
against that `convert` of the same frames (the GIF's frames whole, as PNG files, with their delays, into
a GIF whose frames convert lays over one another: -layers Optimize, on one
thread as rds2cast runs). Runs take turns; each time is the median of the
runs (spread min..max).

    gif_size.py KIROMAN RDS2CAST KIROMAP [--runs N]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'rds2cast'))
from gif_kinds import KINDS, TOOLS, make_recording  # noqa: E402

SIZE_TARGET = 1.1


def timed(command, out=None):
    started = time.perf_counter()
    with open(out, 'wb') if out else open(os.devnull, 'wb') as sink:
        subprocess.run(command, stdout=sink, check=True, env=dict(os.environ, MAGICK_THREAD_LIMIT='1'))
    return time.perf_counter() - started


def spread(times):
    return '%.1f ms (%.1f..%.1f)' % (statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    kiroman, rds2cast, kiromap = (os.path.abspath(p) for p in sys.argv[1:4])
    runs = int(sys.argv[sys.argv.index('--runs') + 1]) if '--runs' in sys.argv else 3
    for tool in ('gifsicle', 'identify') + TOOLS:
        if subprocess.run(['which', tool], stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit('%s is needed (Debian packages gifsicle, imagemagick, ffmpeg, toilet)' % tool)
    rows = [('measure', 'rds2cast --gif', 'against', 'ratio', 'target', 'met')]
    met = True
    with tempfile.TemporaryDirectory(prefix='gif-bench-') as work:
        for k, kind in enumerate(KINDS):
            rds = make_recording(kind, kiroman, kiromap, work, 'kind%d' % k)
            made, optimised = os.path.join(work, 'kind%d.gif' % k), os.path.join(work, 'optimised.gif')
            timed([rds2cast, '--gif', rds], made)
            subprocess.run(['gifsicle', '-O3', made, '-o', optimised], check=True)
            size, gifsicle_size = os.path.getsize(made), os.path.getsize(optimised)
            ratio = size / gifsicle_size
            met = met and ratio <= SIZE_TARGET
            rows.append(('GIF size, ' + kind[0], '%d bytes' % size, 'gifsicle -O3 %d bytes' % gifsicle_size,
                         '%.3fx' % ratio, '<= %.1fx' % SIZE_TARGET, 'yes' if ratio <= SIZE_TARGET else 'NO'))
        # The first kind is the moving ball.
        rds, made = os.path.join(work, 'kind0.rds'), os.path.join(work, 'kind0.gif')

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
        size, magick_size = (os.path.getsize(p) for p in (made, magick))
    rows += [
        ('(peer) GIF size of the ball, convert -layers Optimize', '%d bytes' % size, 'convert %d bytes' % magick_size,
         '%.3fx' % (size / magick_size), '(peer)', '-'),
        ('time to make the ball, %d frames' % len(delays), spread(ours), 'convert ' + spread(theirs),
         '%.0fx faster' % (statistics.median(theirs) / statistics.median(ours)), '(peer)', '-'),
    ]
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print('| ' + ' | '.join(c.ljust(w) for c, w in zip(row, widths)) + ' |')
        if n == 0:
            print('|' + '|'.join('-' * (w + 2) for w in widths) + '|')
    return 0 if met else 1


if __name__ == '__main__':
    sys.exit(main())
