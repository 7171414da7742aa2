#!/usr/bin/env python3
"""Memory that runs out while a picture is mapped ends the run with the one
message for it and status 1, nothing of the map written: not an abort,
whichever allocation met it.

    out_of_memory.py KIROMAP

The picture is a PNG of 8000 x 8000 pixels that Pillow makes. The run is
held to limits on its address space (RLIMIT_AS) under the least one that
it maps the picture within, found by the test: under them the process
starts and reads the picture, and its frame cannot all be had.
"""
import os
import resource
import subprocess
import sys
import tempfile

from PIL import Image

# Japanese messages in UTF-8, whatever the caller's locale.
ENV = dict({k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')},
           LC_ALL='C.UTF-8')
OUT_OF_MEMORY = '\r\nメモリが足りません．\r\n'.encode()
# Below the least limit, in MiB: the decoding's allocations are tens of
# MiB each, the libraries loaded before it well within the least of these.
BELOW = (2, 8, 24)


def limited(mib):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (mib << 20, mib << 20))
    return limit


def run(kiromap, picture, mib):
    return subprocess.run([kiromap, picture], stdin=subprocess.DEVNULL, capture_output=True, env=ENV, timeout=120,
                          preexec_fn=limited(mib))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    kiromap = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, 'large.png')
        Image.new('L', (8000, 8000), 128).save(picture)
        low, high = 16, 4096
        if run(kiromap, picture, high).returncode != 0:
            sys.exit('FAIL: the picture is not mapped even within %d MiB' % high)
        while high - low > 1:
            middle = (low + high) // 2
            if run(kiromap, picture, middle).returncode == 0:
                high = middle
            else:
                low = middle
        print('the least limit the picture is mapped within: %d MiB' % high)
        for below in BELOW:
            done = run(kiromap, picture, high - below)
            print('%d MiB: status %d, %r' % (high - below, done.returncode, done.stderr.decode('utf-8', 'replace')))
            if done.returncode != 1 or done.stderr != OUT_OF_MEMORY or done.stdout:
                print('FAIL: expected status 1, the out-of-memory message alone and no map')
                failed = True
    if failed:
        sys.exit(1)
    print('ok')


if __name__ == '__main__':
    main()
