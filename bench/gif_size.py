#!/usr/bin/env python3
"""rds2cast --gif on recordings of different kinds: its size against what
`gifsicle -O3` makes of the same GIF (at most 1.1x on each). The
recordings are made here with kiroman /S: the tests' moving ball (100
frames, 80 x 20 cells), and maps that kiromap makes of clips and pictures
that ffmpeg's test sources, ImageMagick and TOIlet make: a moving square,
noise, text art, a clip's frames, a slideshow and a single still. On the
ball, the time to make it against ImageMagick's `convert` of the same
frames (the GIF's frames whole, as PNG files, with their delays, into a
GIF whose frames convert lays over one another: -layers Optimize, on one
thread as rds2cast runs), the two taking turns; each time is the median
of the runs (spread min..max). Every file is in the page cache. It exits
with status 1 when a size target is missed.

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


def ffmpeg(out, source, seconds):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', source, '-t', str(seconds),
                    '-pix_fmt', 'yuv420p', out], check=True)


def maps(kiromap, work):
    """The depth maps of the recordings, by kind: {name: (what, map file)}."""
    def path(name):
        return os.path.join(work, name)

    def kiromap_to(name, *args):
        with open(path(name), 'wb') as out:
            subprocess.run([kiromap, *args], stdout=out, check=True, cwd=work)
        return path(name)

    made = {}
    with open(path('ball.txt'), 'wb') as f:
        f.write(moving_ball())
    made['ball'] = ('moving shapes: the ball', path('ball.txt'))
    # A white square crossing a black ground, 6 s at 10 frames a second.
    ffmpeg(path('square.mp4'), "color=black:size=320x120:rate=10[ground];color=white:size=60x60:rate=10[square];"
           "[ground][square]overlay=x='t*40':y=30", 6)
    made['square'] = ('moving shapes: a square crossing',
                      kiromap_to('square.txt', '--width', '80', '--as', 'depth', 'square.mp4'))
    # Grey noise, every pixel new every frame.
    ffmpeg(path('noise.mp4'), "nullsrc=size=160x48:rate=10,geq=lum='random(1)*255':cb=128:cr=128", 3)
    made['noise'] = ('noise, six depths',
                     kiromap_to('noise.txt', '--width', '80', '--as', 'depth', '--depth', '0-5', 'noise.mp4'))
    # Text art: a word a frame, TOIlet's block font.
    art = b'\n'.join(subprocess.run(['toilet', '-f', 'mono12', '-w', '200', word], stdout=subprocess.PIPE,
                                    check=True).stdout for word in ('KIRO', 'MAN', 'RDS', 'ART', 'TEXT'))
    with open(path('art.txt'), 'wb') as f:
        f.write(art)
    made['art'] = ('text art: 5 words in mono12', kiromap_to('art-map.txt', '--art', '--largest', 'art.txt'))
    # A clip's frames: ffmpeg's test picture, moving, 5 s.
    ffmpeg(path('clip.mp4'), 'testsrc2=size=640x360:rate=30', 5)
    made['clip'] = ("a clip's frames: testsrc2",
                    kiromap_to('clip.txt', '--largest', 'clip.mp4'))
    # A slideshow: five pictures of ImageMagick's, a block each.
    slides = []
    for n, draw in enumerate(('circle 320,240 320,60', 'rectangle 100,100 540,380', 'ellipse 320,240 300,120 0,360',
                              'polygon 320,40 600,440 40,440', 'roundrectangle 60,60 580,420 80,80')):
        slide = path('slide%d.png' % n)
        subprocess.run(['convert', '-size', '640x480', 'gradient:gray20-gray60', '-fill', 'gray%d' % (70 + 6 * n),
                        '-draw', draw, slide], check=True)
        slides.append(slide)
    made['slides'] = ('a slideshow: 5 pictures',
                      kiromap_to('slides.txt', '--width', '80', '--as', 'depth', *slides))
    subprocess.run(['convert', '-size', '640x480', 'radial-gradient:white-black', path('still.png')], check=True)
    made['still'] = ('a single still: a radial gradient',
                     kiromap_to('still.txt', '--largest', '--as', 'depth', path('still.png')))
    return made


def blocks(depth_map):
    """'N blocks of W x H' of a depth map."""
    with open(depth_map, 'rb') as f:
        found = [b for b in f.read().replace(b'\r', b'').split(b'\n\n') if b.strip(b'\n')]
    rows = found[0].strip(b'\n').split(b'\n')
    return '%d block%s of %d x %d' % (len(found), '' if len(found) == 1 else 's', max(map(len, rows)), len(rows))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kiroman, rds2cast = (os.path.abspath(p) for p in sys.argv[1:3])
    kiromap = os.path.join(os.path.dirname(rds2cast), 'kiromap')
    runs = int(sys.argv[sys.argv.index('--runs') + 1]) if '--runs' in sys.argv else 3
    for tool in ('gifsicle', 'convert', 'identify', 'ffmpeg', 'toilet'):
        if subprocess.run(['which', tool], stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit('%s is needed (Debian packages gifsicle, imagemagick, ffmpeg, toilet)' % tool)
    rows = [('page cache', 'measure', 'rds2cast --gif', 'against', 'ratio', 'target', 'met')]
    missed = False
    with tempfile.TemporaryDirectory(prefix='gif-bench-') as work:
        for name, (what, depth_map) in maps(kiromap, work).items():
            subprocess.run([kiroman, '/S', depth_map], cwd=work, input=b'x', stdout=subprocess.DEVNULL, check=True)
            rds = os.path.splitext(depth_map)[0] + '.rds'
            made, optimised = os.path.join(work, name + '.gif'), os.path.join(work, name + '-O3.gif')
            timed([rds2cast, '--gif', rds], made)
            subprocess.run(['gifsicle', '-O3', made, '-o', optimised], check=True)
            size, theirs = os.path.getsize(made), os.path.getsize(optimised)
            frames = subprocess.run(['identify', '-format', '%T,', made], stdout=subprocess.PIPE,
                                    check=True).stdout.decode().count(',')
            ratio = size / theirs
            missed |= ratio > SIZE_TARGET
            rows.append(('cached', 'GIF size, %s, %s (%d in the GIF)' % (what, blocks(depth_map), frames), '%d bytes' % size,
                         'gifsicle -O3 %d bytes' % theirs, '%.3fx' % ratio, '<= %.1fx' % SIZE_TARGET,
                         'yes' if ratio <= SIZE_TARGET else 'NO'))

        # The ball's frames whole, with their delays, for convert.
        rds, made = os.path.join(work, 'ball.rds'), os.path.join(work, 'ball.gif')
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
        size, magick_size = os.path.getsize(made), os.path.getsize(magick)
    rows += [
        ('cached', '(peer) GIF size of the ball, convert -layers Optimize', '%d bytes' % size,
         'convert %d bytes' % magick_size, '%.3fx' % (size / magick_size), '(peer)', '-'),
        ('cached', 'time to make the ball, %d frames' % len(delays), spread(ours), 'convert ' + spread(theirs),
         '%.0fx faster' % (statistics.median(theirs) / statistics.median(ours)), '(peer)', '-'),
    ]
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print('| ' + ' | '.join(c.ljust(w) for c, w in zip(row, widths)) + ' |')
        if n == 0:
            print('|' + '|'.join('-' * (w + 2) for w in widths) + '|')
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())
