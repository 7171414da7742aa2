#!/usr/bin/env python3
"""rds2cast's GIF of each kind of recording (gif_kinds.py) is at most 1.1
times what `gifsicle -O3` makes of it, and shows the same frames with the
same delays (Pillow lays each over the one before).

    gif_sizes.py RDS2CAST KIROMAN KIROMAP
"""
import os
import subprocess
import sys
import tempfile

from gif_kinds import KINDS, make_recording

MOST = 1.1


def coalesced(path):
    from PIL import Image
    with Image.open(path) as image:
        frames = []
        for k in range(image.n_frames):
            image.seek(k)
            frames.append((image.convert('RGB').tobytes(), image.info.get('duration')))
        return frames


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    rds2cast, kiroman, kiromap = (os.path.abspath(p) for p in sys.argv[1:])
    problems = []
    with tempfile.TemporaryDirectory(prefix='rds2cast-gif-sizes-') as work:
        for k, kind in enumerate(KINDS):
            name = 'kind%d' % k
            recording = make_recording(kind, kiroman, kiromap, work, name)
            made, optimised = os.path.join(work, name + '.gif'), os.path.join(work, name + '.o3.gif')
            subprocess.run([rds2cast, '--gif', recording, '-o', made], check=True)
            subprocess.run(['gifsicle', '-O3', made, '-o', optimised], check=True)
            size, least = os.path.getsize(made), os.path.getsize(optimised)
            print('%s: %d bytes, gifsicle -O3 %d bytes, %.3fx' % (kind[0], size, least, size / least))
            if size > MOST * least:
                problems.append('%s: %d bytes, %.3fx the %d of gifsicle -O3' % (kind[0], size, size / least, least))
            if coalesced(made) != coalesced(optimised):
                problems.append('%s: gifsicle -O3 shows other frames or delays' % kind[0])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
