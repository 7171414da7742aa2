#!/usr/bin/env python3
"""kiromap on phone photos: a 48-megapixel JPEG and PNG made here (8000 x
6000, a photo-like picture: gradients, discs and noise), timed against
ImageMagick's `convert -resize` of the same picture to the map's size, and
the peak memory (GNU time) of a 50-megapixel picture of each format.

    python3 bench/pictures.py KIROMAP [--runs N]

Not a test: CI does not run it. It needs Pillow, ImageMagick's convert and
GNU time (/usr/bin/time).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFilter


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('kiromap')
    parser.add_argument('--runs', type=int, default=5)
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
        # The map's size: 125 digits, a row two pixels tall.
        for name in ('photo48.jpg', 'photo48.png'):
            mine = timed([kiromap, '--width', '125', files[name]], args.runs)
            theirs = timed(['convert', files[name], '-resize', '125x47!', os.path.join(work, 'out.pgm')], args.runs)
            rows.append((name + ' to 125 x 47', mine, theirs))
        print('| picture (8000 x 6000) | kiromap --width 125 | convert -resize 125x47! | ratio |')
        print('|---|---|---|---|')
        for what, mine, theirs in rows:
            print('| %s | %.2f s (%.2f..%.2f) | %.2f s (%.2f..%.2f) | %.1fx faster |'
                  % (what, *mine, *theirs, theirs[0] / mine[0]))
        print()
        print('| picture (8660 x 5774, 50 MP) | file | kiromap peak memory (GNU time) |')
        print('|---|---|---|')
        for name in ('photo50.jpg', 'photo50-progressive.jpg', 'photo50.png'):
            size = os.path.getsize(files[name]) / (1 << 20)
            print('| %s | %.1f MiB | %.0f MiB |' % (name, size, peak_mib([kiromap, '--width', '125', files[name]])))


if __name__ == '__main__':
    sys.exit(main())
