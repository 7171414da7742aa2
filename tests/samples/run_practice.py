#!/usr/bin/env python3
"""Checks the practice maps against what their listing says they hide.

    run_practice.py PRACTICE_DIR KIROMAP KIROMAN

Every map in PRACTICE_DIR is a row of the table in its README.md and every
row a map; the depths the row gives are the digits the map uses, from the
far plane to the nearest; kiroman lists the map (/P, status 0) in an 80 x 24
terminal; kiromap --reveal of that listing gives back the map wherever
it gives a digit, a space only beside a change of depth (the round trip of
kiromap's own table); and the map drawn as a picture is not one that
kiromap warns of as flat.
"""
import os
import re
import runpy
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
kiromap_runner = runpy.run_path(os.path.join(HERE, '..', 'kiromap', 'run_cases.py'), run_name='kiromap_runner')
ROW = re.compile(r'^\| `([^`]+\.txt)` \| (\d)-(\d) \| (.+) \|$', re.M)


def flat_warnings(rows, kiromap, work):
    """What kiromap says of the map drawn as a grey picture (a digit a pixel
    across and two down, brighter the nearer), by its own rule and with
    brightness as depth."""
    image = Image.new('L', (len(rows[0]), 2 * len(rows)))
    image.putdata([int(c) * 255 // 9 for r in rows for _ in range(2) for c in r])
    image.save(os.path.join(work, 'map.png'))
    # Its messages in UTF-8, whatever the caller's locale.
    env = dict({k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')},
               LC_ALL='C.UTF-8')
    said = []
    for args in [], ['--absolute', '--depth', '0-9']:
        done = subprocess.run([kiromap] + args + ['map.png'], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, timeout=60)
        if done.returncode != 0 or done.stderr:
            said.append('kiromap %s of the map as a picture: status %d, %r'
                        % (' '.join(args + ['map.png']), done.returncode, done.stderr.decode('utf-8', 'replace')))
    return said


def problems_of_map(name, depths, kiromap, kiroman, practice):
    with open(os.path.join(practice, name), 'rb') as f:
        content = f.read()
    rows = content.decode('ascii').splitlines()
    if not rows or any(not r.isdigit() or len(r) != len(rows[0]) for r in rows):
        return ['not one block of rows of digits of one length']
    problems = []
    if len(rows[0]) > 79 or len(rows) > 22:
        problems.append('%d x %d: an 80 x 24 terminal does not hold it' % (len(rows[0]), len(rows)))
    used = sorted(set(''.join(rows)))
    if (used[0], used[-1]) != depths:
        problems.append('uses the digits %s to %s, the listing says %s-%s' % (used[0], used[-1], *depths))
    system = kiromap_runner['kiroman_runner'].Posix()
    with tempfile.TemporaryDirectory(prefix='kiroman-practice-') as work:
        stdout = ''.join(r + '\r\n' for r in rows).encode()
        problems += kiromap_runner['round_trip_problems']([kiromap], [kiroman], stdout, os.fsencode(work), system)
        problems += flat_warnings(rows, kiromap, work)
    return problems


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    practice, kiromap, kiroman = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    with open(os.path.join(practice, 'README.md'), encoding='utf-8') as f:
        listed = {m.group(1): (m.group(2), m.group(3)) for m in ROW.finditer(f.read())}
    maps = sorted(n for n in os.listdir(practice) if n.endswith('.txt'))
    failed = 0
    for name in sorted(set(listed) | set(maps)):
        if name not in maps:
            problems = ['listed, but there is no such map']
        elif name not in listed:
            problems = ['not listed in README.md']
        else:
            problems = problems_of_map(name, listed[name], kiromap, kiroman, practice)
        print('%s %s' % ('FAIL' if problems else 'ok  ', name))
        for p in problems:
            print('    ' + p)
        failed += bool(problems)
    if not maps:
        print('no practice maps in %s' % practice)
        failed = 1
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
