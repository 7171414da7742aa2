#!/usr/bin/env python3
"""Makes the pictures of the library's depth-map test with Pillow, and
decodes them again with it, as a browser would hand them over.

    depth_maps_pictures.py FOLDER

FOLDER gets, for each picture NAME: NAME.png or NAME.gif, NAME.rgba (its
frames' RGBA, one after another) and NAME.frames (its width and height,
then each frame's time in milliseconds, on one line).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageSequence


def figure(size, colour, ground, transparent=False):
    """A disc and a bar of colours over a gradient ground: several depths."""
    width, height = size
    picture = Image.new('RGBA', size, (0, 0, 0, 0) if transparent else ground)
    draw = ImageDraw.Draw(picture)
    if not transparent:
        for x in range(width):
            shade = 40 + 160 * x // width
            draw.line([(x, height * 2 // 3), (x, height - 1)], fill=(shade, shade // 2, 255 - shade, 255))
    draw.ellipse([width // 5, height // 6, width * 3 // 5, height * 5 // 6], fill=colour)
    draw.rectangle([width * 2 // 3, height // 4, width * 5 // 6, height * 3 // 4], fill=(250, 250, 60, 255))
    return picture


def write_decoded(folder, name, path):
    frames, times, size = [], [], None
    with Image.open(path) as picture:
        size = picture.size
        for frame in ImageSequence.Iterator(picture):
            frames.append(frame.convert('RGBA').tobytes())
            times.append(frame.info.get('duration', 0))
    with open(os.path.join(folder, name + '.rgba'), 'wb') as f:
        f.write(b''.join(frames))
    with open(os.path.join(folder, name + '.frames'), 'w') as f:
        f.write(' '.join(str(n) for n in [size[0], size[1]] + times) + '\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    # On transparency: the far plane around the figures.
    cutout = os.path.join(folder, 'cutout.png')
    figure((160, 90), (200, 40, 40, 255), None, transparent=True).save(cutout)
    write_decoded(folder, 'cutout', cutout)
    # Opaque, in colour: a photo where its subject is looked for.
    scene = os.path.join(folder, 'scene.png')
    figure((120, 80), (220, 90, 30, 255), (30, 120, 60, 255)).save(scene)
    write_decoded(folder, 'scene', scene)
    # The same in grey, one channel: a photo only where it is said to be.
    grey = os.path.join(folder, 'grey.png')
    figure((120, 80), (220, 90, 30, 255), (30, 120, 60, 255)).convert('L').save(grey)
    write_decoded(folder, 'grey', grey)
    # An animation of few colours, which a GIF holds losslessly: the disc
    # moving, each frame shown for its own time.
    frames = []
    for step in range(3):
        frame = Image.new('P', (48, 32), 0)
        frame.putpalette([0, 0, 0, 255, 255, 255, 128, 128, 128] + [0] * (253 * 3))
        draw = ImageDraw.Draw(frame)
        draw.rectangle([0, 24, 47, 31], fill=2)
        draw.ellipse([4 + 12 * step, 4, 20 + 12 * step, 20], fill=1)
        frames.append(frame)
    moving = os.path.join(folder, 'moving.gif')
    frames[0].save(moving, save_all=True, append_images=frames[1:], duration=[100, 250, 40], loop=0,
                   optimize=False, disposal=1)
    write_decoded(folder, 'moving', moving)


if __name__ == '__main__':
    main()
