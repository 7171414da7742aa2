#!/usr/bin/env python3
"""kiromap against libvips' vipsthumbnail, each bringing a picture to
125 x 39 in grey: a 48-megapixel PNG and JPEG (bench/pictures.py's photo)
and a 640 x 480 one of each, in interleaved rounds (kiromap, vipsthumbnail,
kiromap, ...), the ratio taken round by round. Each picture is timed with
its file in the page cache (read once before) and with its pages dropped
before every run (posix_fadvise DONTNEED, which a clean file's pages obey).

    python3 bench/kiromap_vips.py KIROMAP [--rounds N]

Not a test: CI does not run it. It needs Pillow and vipsthumbnail (Debian:
libvips-tools, which is no dependency of the project).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from pictures import photo


def drop_pages(path):
    with open(path, 'rb') as f:
        os.fsync(f.fileno())
        os.posix_fadvise(f.fileno(), 0, 0, os.POSIX_FADV_DONTNEED)


def warm_pages(path):
    with open(path, 'rb') as f:
        while f.read(1 << 20):
            pass


def run(command, path, cache):
    (drop_pages if cache == 'dropped' else warm_pages)(path)
    started = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - started


def spread(values):
    return '%.3f s (%.3f..%.3f)' % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('kiromap')
    parser.add_argument('--rounds', type=int, default=7)
    args = parser.parse_args()
    kiromap = os.path.abspath(args.kiromap)
    with tempfile.TemporaryDirectory(prefix='kiromap-vips-') as work:
        big = photo(8000, 6000)
        small = big.resize((640, 480))
        files = []
        for name, picture, fmt, options in [('photo48.png', big, 'PNG', {'compress_level': 6}),
                                            ('photo48.jpg', big, 'JPEG', {'quality': 90}),
                                            ('small.png', small, 'PNG', {}),
                                            ('small.jpg', small, 'JPEG', {'quality': 90})]:
            path = os.path.join(work, name)
            picture.save(path, fmt, **options)
            files.append((name, path))
        del big, small
        out = os.path.join(work, 'out.pgm')
        print('| picture | mode | page cache | kiromap | vipsthumbnail -s 125x39! to PGM | ratio (median, min..max) |')
        print('|---|---|---|---|---|---|')
        for name, path in files:
            for mode, options in [('--as depth', ['--as', 'depth']), ('default', [])]:
                for cache in ('warm', 'dropped'):
                    mine, theirs, ratios = [], [], []
                    for _ in range(args.rounds + 1):  # the first round warms up
                        a = run([kiromap, *options, '--width', '125', '--rows', '39', path], path, cache)
                        b = run(['vipsthumbnail', path, '-s', '125x39!', '-o', out], path, cache)
                        mine.append(a)
                        theirs.append(b)
                        ratios.append(a / b)
                    mine, theirs, ratios = mine[1:], theirs[1:], ratios[1:]
                    print('| %s | %s | %s | %s | %s | %.2fx (%.2f..%.2f) |'
                          % (name, mode, cache, spread(mine), spread(theirs), statistics.median(ratios),
                             min(ratios), max(ratios)))


if __name__ == '__main__':
    sys.exit(main())
