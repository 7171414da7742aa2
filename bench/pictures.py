#!/usr/bin/env python3
"""kiromap on phone photos: a 48-megapixel JPEG and PNG made here (8000 x
6000, a photo-like picture: gradients, discs and noise), timed to 125 x 39
against `vipsthumbnail` of the same picture to the same size in grey (a
PGM), in interleaved rounds, with the picture in the page cache and read
back from disk (bench/pagecache.py); a small picture's whole run (640 x 480)
against vipsthumbnail's; kiromap's start (the shared libraries it loads, the
time and memory of `kiromap --version`); against ImageMagick's `convert
-resize` of the big pictures to the map's size; and the peak memory (GNU
time) of a 50-megapixel picture of each format.

    python3 bench/pictures.py KIROMAP [--runs N]

Not a test: CI does not run it. It needs Pillow, libvips' vipsthumbnail,
ImageMagick's convert, fincore and GNU time (/usr/bin/time).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFilter

from compare import interleaved, loaded_libraries, peak_kb
from pagecache import CACHED, DISK, ready

# kiromap within vipsthumbnail's time on a big picture, within twice it on
# a small one.
BIG_TARGET = 1.0
SMALL_TARGET = 2.0


def photo(width, height):
    """Smooth light and shade with some detail: a gradient, discs, noise."""
    small = Image.linear_gradient('L').resize((width // 8, height // 8)).convert('RGB')
    draw = ImageDraw.Draw(small)
    for i in range(12):
        x, y = (i * 97) % (width // 8), (i * 61) % (height // 8)
        draw.ellipse((x, y, x + width // 40, y + height // 40), fill=(40 * i % 256, 200, 120))
    noise = Image.effect_noise((width // 8, height // 8), 40).convert('RGB')
    small = Image.blend(small, noise, 0.2).filter(ImageFilter.GaussianBlur(2))
    return small.resize((width, height), Image.BILINEAR)


def timed(command, runs):
    seconds = []
    for _ in range(runs):
        started = time.monotonic()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        seconds.append(time.monotonic() - started)
    return statistics.median(seconds), min(seconds), max(seconds)


def peak_mib(command):
    done = subprocess.run(['/usr/bin/time', '-f', '%M'] + command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1]) / 1024


def spread_ms(times):
    return '%.1f ms (%.1f..%.1f)' % (statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3)


def vs_vips(kiromap, work, files, runs):
    """kiromap to 125 x 39 against vipsthumbnail to the same size in grey,
    both cache states, in the same rounds."""
    commands = []
    for state in (CACHED, DISK):
        for name in ('photo48.jpg', 'photo48.png', 'small.jpg', 'small.png'):
            picture = files[name]
            if state == DISK:
                # A copy of its own, so that dropping it leaves the cached
                # one in the cache.
                picture = os.path.join(work, 'disk-' + name)
                shutil.copyfile(files[name], picture)
            for how, options in (('', []), (' depth', ['--as', 'depth'])):
                commands.append(('%s kiromap%s %s' % (state, how, name),
                                 [kiromap, '--width', '125', '--rows', '39', *options, picture], os.devnull,
                                 ready(state, picture)))
            commands.append(('%s vips %s' % (state, name),
                             ['vipsthumbnail', picture, '--size', '125x39!', '-o', os.path.join(work, 'thumb.pgm')],
                             os.devnull, ready(state, picture)))
    t = interleaved(work, commands, runs)
    print('| page cache | picture to 125 x 39 | kiromap | vipsthumbnail, grey | ratio (min..max) | goal | met |')
    print('|---|---|---|---|---|---|---|')
    for state in (CACHED, DISK):
        for name, what, goal in (('photo48.jpg', '8000 x 6000 JPEG', BIG_TARGET),
                                 ('photo48.png', '8000 x 6000 PNG', BIG_TARGET),
                                 ('small.jpg', '640 x 480 JPEG', SMALL_TARGET),
                                 ('small.png', '640 x 480 PNG', SMALL_TARGET)):
            theirs = t['%s vips %s' % (state, name)]
            # By default a still in colour is a photo, whose subject is
            # looked for; --as depth takes its brightness as it is, as
            # vipsthumbnail does.
            for how, label in (('', ''), (' depth', ', --as depth')):
                mine = t['%s kiromap%s %s' % (state, how, name)]
                rs = [x / y for x, y in zip(mine, theirs)]
                r = statistics.median(rs)
                print('| %s | %s%s | %s | %s | %.2fx (%.2f..%.2f) | <= %gx | %s |'
                      % (state, what, label, spread_ms(mine), spread_ms(theirs), r, min(rs), max(rs), goal,
                         'yes' if r <= goal else 'NO'))


def start(kiromap, work, small, runs):
    """kiromap's start: the shared libraries it loads (the dynamic loader's
    count of those it initialises) on --version and on a small picture; the
    time of --version against /bin/true's; its peak memory."""
    t = interleaved(work, [('kiromap', [kiromap, '--version'], os.devnull, None),
                           ('true', ['/bin/true'], os.devnull, None)], runs * 20, warmup=5)
    rs = [x / y for x, y in zip(t['kiromap'], t['true'])]
    print()
    print('| page cache | kiromap start | libraries loaded | time | /bin/true | ratio | peak memory |')
    print('|---|---|---|---|---|---|---|')
    print('| %s | --version | %d | %s | %s | %.2fx | %.1f MiB |'
          % (CACHED, loaded_libraries([kiromap, '--version']), spread_ms(t['kiromap']), spread_ms(t['true']),
             statistics.median(rs), peak_kb(work, [kiromap, '--version']) / 1024))
    print('| %s | a 640 x 480 PNG | %d | - | - | - | %.1f MiB |'
          % (CACHED, loaded_libraries([kiromap, '--width', '125', '--rows', '39', small]),
             peak_kb(work, [kiromap, '--width', '125', '--rows', '39', small]) / 1024))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('kiromap')
    parser.add_argument('--runs', type=int, default=11)
    args = parser.parse_args()
    kiromap = os.path.abspath(args.kiromap)
    rows = []
    with tempfile.TemporaryDirectory(prefix='kiromap-bench-') as work:
        big = photo(8000, 6000)
        files = {}
        for name, fmt, options in [('photo48.jpg', 'JPEG', {'quality': 90}), ('photo48.png', 'PNG', {'compress_level': 6})]:
            path = os.path.join(work, name)
            big.save(path, fmt, **options)
            files[name] = path
        fifty = big.resize((8660, 5774))
        for name, fmt, options in [('photo50.jpg', 'JPEG', {'quality': 90}), ('photo50.png', 'PNG', {'compress_level': 6}),
                                   ('photo50-progressive.jpg', 'JPEG', {'quality': 90, 'progressive': True, 'subsampling': 2})]:
            path = os.path.join(work, name)
            fifty.save(path, fmt, **options)
            files[name] = path
        del big, fifty
        small = photo(640, 480)
        for name, fmt in (('small.jpg', 'JPEG'), ('small.png', 'PNG')):
            small.save(os.path.join(work, name), fmt)
            files[name] = os.path.join(work, name)
        vs_vips(kiromap, work, files, args.runs)
        start(kiromap, work, files['small.png'], args.runs)
        # The map's size: 125 digits, a row two pixels tall.
        for name in ('photo48.jpg', 'photo48.png'):
            mine = timed([kiromap, '--width', '125', files[name]], 3)
            theirs = timed(['convert', files[name], '-resize', '125x47!', os.path.join(work, 'out.pgm')], 3)
            rows.append((name + ' to 125 x 47', mine, theirs))
        print()
        print('| page cache | picture (8000 x 6000) | kiromap --width 125 | convert -resize 125x47! | ratio |')
        print('|---|---|---|---|---|')
        for what, mine, theirs in rows:
            print('| %s | %s | %.2f s (%.2f..%.2f) | %.2f s (%.2f..%.2f) | %.1fx faster |'
                  % (CACHED, what, *mine, *theirs, theirs[0] / mine[0]))
        print()
        print('| page cache | picture (8660 x 5774, 50 MP) | file | kiromap peak memory (GNU time) |')
        print('|---|---|---|---|')
        for name in ('photo50.jpg', 'photo50-progressive.jpg', 'photo50.png'):
            size = os.path.getsize(files[name]) / (1 << 20)
            print('| %s | %s | %.1f MiB | %.0f MiB |' % (CACHED, name, size, peak_mib([kiromap, '--width', '125', files[name]])))


if __name__ == '__main__':
    sys.exit(main())
