#!/usr/bin/env python3
"""Checks that the tool needs no shared library of the C++ runtime: without
one the process starts faster and maps fewer pages (a function-local static
with a constructor, for one, brings in libstdc++ for its guard).

    no_cxx_runtime.py READELF BINARY
"""
import subprocess
import sys

CXX_RUNTIME = ('libstdc++', 'libc++', 'libgcc_s')


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    readelf, binary = sys.argv[1:]
    dynamic = subprocess.run([readelf, '-d', binary], check=True, stdout=subprocess.PIPE).stdout.decode()
    needed = [line.split('[', 1)[1].split(']', 1)[0] for line in dynamic.splitlines() if '(NEEDED)' in line]
    print('%s needs %s' % (binary, ', '.join(needed) or 'nothing'))
    runtime = [name for name in needed if name.startswith(CXX_RUNTIME)]
    if runtime:
        sys.exit('it needs the C++ runtime: %s' % ', '.join(runtime))


if __name__ == '__main__':
    main()
