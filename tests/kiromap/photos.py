#!/usr/bin/env python3
"""Photos that nobody here made, from Debian's packages, each with a box
inside its subject and a box of its ground marked by eye: the subject must
stand in front of its ground by at least a third of the depth range. The
table shows how far it stands, by the brightness rule that kiromap had
alone before (the map of the photo's grey twin, which that rule gives a
photo whatever its colours) and by the photo rule.

What a photo's colour must not change: --absolute keeps the absolute
levels and --as depth the brightness, both as the grey twin gives them; a
grey picture that is a depth buffer (a sphere's, rendered here, stored in
grey and in colour) is read as depth, as it was.

    photos.py KIROMAP
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

KIROMAP = os.path.abspath(sys.argv[1])
OPENCV = '/usr/share/doc/opencv-doc/examples/data/'
TK = '/usr/share/doc/tk8.6-doc/demos/images/'
# The depth range the boxes are measured in, and the share of it that the
# subject must stand in front by.
NEAREST = 9
LEAST_FRONT = NEAREST / 3

# name, where it is (a path, or an ImageMagick built-in), the subject's box
# and the ground's (left, top, right, bottom, in fractions of the picture).
PHOTOS = [
    ('teapot', TK + 'teapot.ppm', (0.30, 0.35, 0.55, 0.50), (0.05, 0.05, 0.30, 0.25)),
    ('apple', OPENCV + 'apple.jpg', (0.25, 0.40, 0.70, 0.80), (0.88, 0.05, 0.98, 0.60)),
    ('orange', OPENCV + 'orange.jpg', (0.35, 0.30, 0.75, 0.70), (0.02, 0.02, 0.20, 0.30)),
    ('butterfly', OPENCV + 'butterfly.jpg', (0.40, 0.30, 0.60, 0.55), (0.02, 0.60, 0.15, 0.95)),
    ('squirrel', OPENCV + 'squirrel_cls.jpg', (0.32, 0.45, 0.42, 0.65), (0.05, 0.05, 0.30, 0.30)),
    ('plant', '/usr/share/doc/opencv-doc/examples/alphamat/input_images/plant.jpg', (0.40, 0.20, 0.75, 0.45),
     (0.02, 0.02, 0.12, 0.30)),
    ('ouster', TK + 'ouster.png', (0.35, 0.30, 0.65, 0.55), (0.02, 0.02, 0.15, 0.40)),
    ('earth', TK + 'earth.gif', (0.35, 0.30, 0.65, 0.70), (0.02, 0.02, 0.15, 0.40)),
    ('rose', 'rose:', (0.40, 0.30, 0.65, 0.70), (0.85, 0.70, 0.98, 0.95)),
]

failures = []


def fail(what, detail=''):
    failures.append(what)
    print('FAIL', what, detail)


def kiromap(args, path):
    run = subprocess.run([KIROMAP, '--largest', '--depth', '0-%d' % NEAREST] + args + [path],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, check=False)
    if run.returncode != 0:
        fail('kiromap %s %s' % (' '.join(args), path), run.stderr.decode(errors='replace'))
        return None
    rows = [r for r in run.stdout.decode('ascii').split('\r\n') if r]
    return [[int(c) for c in r] for r in rows]


def box_mean(block, box):
    """The mean digit of the block's cells within the box."""
    h, w = len(block), len(block[0])
    x0, y0 = int(box[0] * w), int(box[1] * h)
    x1, y1 = max(x0 + 1, int(box[2] * w)), max(y0 + 1, int(box[3] * h))
    cells = [block[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(cells) / len(cells)


def front(block, subject, ground):
    return box_mean(block, subject) - box_mean(block, ground)


def grey_twin(path):
    """The photo in the grey that kiromap reads: a JPEG's luma as libjpeg
    gives it, otherwise kiromap's own mix of red, green and blue."""
    image = Image.open(path)
    if image.format == 'JPEG':
        image.draft('L', image.size)
        return image.convert('L')
    rgb = image.convert('RGB')
    twin = Image.new('L', rgb.size)
    twin.putdata([(77 * r + 150 * g + 29 * b) >> 8 for r, g, b in rgb.getdata()])
    return twin


def sphere(size=200):
    """A rendered depth buffer: a sphere's nearness as grey on a far black."""
    im = Image.new('L', (size, size), 0)
    r = size * 0.4
    for y in range(size):
        for x in range(size):
            d = ((x - size / 2) ** 2 + (y - size / 2) ** 2) / (r * r)
            if d < 1:
                im.putpixel((x, y), int(64 + 191 * (1 - d) ** 0.5))
    return im


def main():
    with tempfile.TemporaryDirectory() as work:
        print('%-10s %10s %10s   (subject in front of ground, in depth steps of %d)' %
              ('photo', 'brightness', 'photo', NEAREST))
        for name, where, subject, ground in PHOTOS:
            picture = where
            if where.endswith(':'):
                picture = os.path.join(work, name + '.png')
                subprocess.run(['convert', where, picture], check=True, timeout=60)
            twin = os.path.join(work, name + '-grey.png')
            grey_twin(picture).save(twin)
            photo = kiromap([], picture)
            grey = kiromap([], twin)
            if photo is None or grey is None:
                continue
            ahead = front(photo, subject, ground)
            print('%-10s %10.2f %10.2f' % (name, front(grey, subject, ground), ahead))
            if ahead < LEAST_FRONT:
                fail('%s: the subject stands %.2f in front of its ground, less than %.2f' %
                     (name, ahead, LEAST_FRONT))
            # Colour changes nothing of what brightness alone decides.
            for args in (['--absolute'], ['--as', 'depth']):
                if kiromap(args, picture) != kiromap(args, twin):
                    fail('%s: %s gives another map than its grey twin' % (name, ' '.join(args)))
        # A depth buffer, grey or stored in colour, is read as depth: one
        # map, rising from the far corners to the nearest centre.
        buffer = sphere()
        maps = []
        for kind, image in (('grey', buffer), ('colour', buffer.convert('RGB'))):
            path = os.path.join(work, 'sphere-%s.png' % kind)
            image.save(path)
            for args in ([], ['--as', 'depth']):
                block = kiromap(args, path)
                if block is None:
                    continue
                maps.append(block)
                h, w = len(block), len(block[0])
                row = block[h // 2]
                rising = all(a <= b for a, b in zip(row[:w // 2], row[1:w // 2 + 1]))
                if not rising or row[w // 2] != NEAREST or block[0][0] != 0:
                    fail('the sphere in %s %s is not read as depth' % (kind, ' '.join(args)), row)
        if len(maps) == 4 and (maps[0] != maps[2] or maps[1] != maps[3]):
            fail('the sphere stored in colour gives another map than in grey')
        # Asked for, a grey photo is read as one.
        twin = os.path.join(work, 'teapot-grey.png')
        block = kiromap(['--as', 'photo'], twin)
        if block is not None and front(block, PHOTOS[0][2], PHOTOS[0][3]) < LEAST_FRONT:
            fail('--as photo: the grey teapot does not stand out')
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
