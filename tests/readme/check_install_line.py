#!/usr/bin/env python3
"""Checks that the README's install line installs the packages that CI
installs (.ci/packages), no more and no fewer, and that the check fails on a
line that leaves one out or adds one.

    check_install_line.py README PACKAGES
"""
import sys

PREFIX = 'sudo apt-get install --no-install-recommends '


def problems(readme_text, listed):
    lines = [line for line in readme_text.splitlines() if line.startswith(PREFIX)]
    if len(lines) != 1:
        return ['the README has %d lines beginning %r, not one' % (len(lines), PREFIX)]
    given = lines[0][len(PREFIX):].split()
    found = []
    left_out = [p for p in listed if p not in given]
    added = [p for p in given if p not in listed]
    if left_out:
        found.append('the README installs no %s' % ' '.join(left_out))
    if added:
        found.append('the README installs %s, which CI does not' % ' '.join(added))
    if len(set(given)) != len(given):
        found.append('the README names a package twice')
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        readme = f.read()
    with open(sys.argv[2], encoding='utf-8') as f:
        listed = f.read().split()
    found = problems(readme, listed)
    if not found:
        # The check on the README with a package left out, and one added.
        line = next(line for line in readme.splitlines() if line.startswith(PREFIX))
        for changed in (line.replace(' ' + listed[-1], ''), line + ' figlet'):
            if not problems(readme.replace(line, changed), listed):
                found.append('the check passes the line %r' % changed)
    for problem in found:
        print(problem)
    sys.exit(1 if found else 0)


if __name__ == '__main__':
    main()
