#!/usr/bin/env python3
"""Checks that kiromap links none of FFmpeg's libraries and loads them only
for a picture that libavcodec decodes (BMP, the netpbm formats): a PNG, a
JPEG, a GIF, a WebP or a TIFF is mapped without them. What the dynamic
loader opens is read from its own account of a run (LD_DEBUG=files).

    libav_on_demand.py READELF KIROMAP
"""
import io
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

FFMPEG_LIBRARIES = ('libavformat', 'libavcodec', 'libavutil', 'libswscale')
# Each picture's format, and whether the run loads FFmpeg's libraries.
CASES = [
    ('PNG', False),
    ('JPEG', False),
    ('GIF', False),
    ('WEBP', False),
    ('TIFF', False),
    ('BMP', True),
    ('PPM', True),
]


def picture(format_name):
    image = Image.new('RGB', (16, 12), (0, 0, 0))
    for x in range(4, 12):
        for y in range(3, 9):
            image.putpixel((x, y), (255, 255, 255))
    out = io.BytesIO()
    image.save(out, format_name)
    return out.getvalue()


def loaded_ffmpeg(kiromap, path):
    """FFmpeg's libraries that a run of kiromap on the file opened."""
    env = dict(os.environ, LD_DEBUG='files')
    done = subprocess.run([kiromap, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=120)
    if done.returncode != 0:
        # Its own words, without the loader's account around them.
        said = [line for line in done.stderr.decode(errors='replace').splitlines()
                if not re.match(r'\s*\d+:', line)]
        sys.exit('kiromap %s: status %d\n%s' % (path, done.returncode, '\n'.join(said)))
    if b'file=' not in done.stderr:
        sys.exit('the dynamic loader gave no account of the run of %s' % path)
    opened = set()
    for line in done.stderr.decode(errors='replace').splitlines():
        if 'file=' in line:
            name = line.split('file=', 1)[1].split()[0]
            if name.startswith(FFMPEG_LIBRARIES):
                opened.add(name)
    return sorted(opened)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    readelf, kiromap = sys.argv[1:]
    failures = []
    dynamic = subprocess.run([readelf, '-d', kiromap], check=True, stdout=subprocess.PIPE).stdout.decode()
    needed = [line.split('[', 1)[1].split(']', 1)[0] for line in dynamic.splitlines() if '(NEEDED)' in line]
    linked = [name for name in needed if name.startswith(FFMPEG_LIBRARIES)]
    if linked:
        failures.append('kiromap links %s' % ', '.join(linked))
    with tempfile.TemporaryDirectory() as work:
        for format_name, loads in CASES:
            path = os.path.join(work, 'picture.' + format_name.lower())
            with open(path, 'wb') as f:
                f.write(picture(format_name))
            opened = loaded_ffmpeg(kiromap, path)
            if bool(opened) != loads:
                failures.append('a %s run loaded %s' % (format_name, ', '.join(opened) or 'none of them'))
            else:
                print('%s: %s' % (format_name, ', '.join(opened) or 'none of FFmpeg\'s libraries'))
    if failures:
        sys.exit('\n'.join(failures))


if __name__ == '__main__':
    main()
