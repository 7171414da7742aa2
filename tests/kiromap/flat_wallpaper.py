#!/usr/bin/env python3
"""A real wallpaper whose one figure is a thin swirl along its edge gives a
map almost all of one depth: kiromap writes it and warns that there is next
to nothing to see.

    flat_wallpaper.py KIROMAP WALLPAPER
"""
import collections
import os
import subprocess
import sys

# Japanese messages in UTF-8, whatever the caller's locale.
ENV = dict({k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')},
           LC_ALL='C.UTF-8')


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    kiromap, wallpaper = sys.argv[1:3]
    done = subprocess.run([kiromap, wallpaper], stdin=subprocess.DEVNULL, capture_output=True, env=ENV,
                          timeout=120)
    digits = collections.Counter(c for c in done.stdout.decode('ascii', 'replace') if c.isdigit())
    most, count = digits.most_common(1)[0] if digits else ('-', 0)
    share = 100 * count / max(sum(digits.values()), 1)
    said = done.stderr.decode('utf-8', 'replace')
    print('%s: %.1f %% of the map at depth %s; kiromap says %r' % (wallpaper, share, most, said))
    warned = ('の原図はほとんど全部が深さ %s です' % most) in said
    if done.returncode != 0 or share < 90 or not warned:
        print('FAIL: expected the map written (status %d) and the flat-map warning' % done.returncode)
        sys.exit(1)
    print('ok')


if __name__ == '__main__':
    main()
