#!/usr/bin/env python3
"""kiroman.exe under Wine on a full disk: a recording that cannot be written
whole leaves what stood at its name as it was, and no other file. The
disk is a small tmpfs (root only; not run otherwise, except under CI).

    full_disk.py KIROMAN_EXE
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'e2e'))
sys.path.insert(0, os.path.join(here, '..', 'process'))
sys.path.insert(0, os.path.join(here, '..', 'support'))
from run_cases import wine_session  # noqa: E402
from run_process_tests import OLD, big_map, text  # noqa: E402
from small_disk import mount_small_disk, unmount_small_disk  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix='kiroman-full-disk-') as work:
        disk = os.path.join(work, 'disk')
        os.mkdir(disk)
        try:
            why = mount_small_disk(disk, '48k')
        except AssertionError as problem:
            sys.exit('FAIL %s' % problem)
        if why:
            print('NOT RUN kiroman.exe on a full disk: %s' % why)
            return
        problems = []
        try:
            # A map of 30 KB leaves 12 KiB of the 48: too few for its recording.
            with open(os.path.join(disk, 'map.txt'), 'wb') as f:
                f.write(big_map(6))
            old = OLD + b'x' * (92 - len(OLD))
            with open(os.path.join(disk, 'map.rds'), 'wb') as f:
                f.write(old)
            with wine_session() as (loader, system):
                done = subprocess.run(loader + [binary, '/S', 'map.txt'], cwd=disk, input=b'y',
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=system.env, timeout=60)
            if done.returncode != 1:
                problems.append('status %d, expected 1' % done.returncode)
            if not done.stdout.endswith(text('\nmap.rds への書き込みに失敗しました．\n')):
                problems.append('the failure is not said: %r' % done.stdout[-80:])
            with open(os.path.join(disk, 'map.rds'), 'rb') as f:
                kept = f.read()
            if kept != old:
                problems.append('the old recording is not kept: %d bytes, %r' % (len(kept), kept[-20:]))
            left = sorted(os.listdir(disk))
            if left != ['map.rds', 'map.txt']:
                problems.append('files left: %s' % left)
        finally:
            unmount_small_disk(disk)
    for p in problems:
        print('FAIL kiroman.exe on a full disk: %s' % p)
    if problems:
        sys.exit(1)
    print('kiroman.exe on a full disk: the old recording kept, nothing left beside')


if __name__ == '__main__':
    main()
