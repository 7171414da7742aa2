#!/usr/bin/env python3
"""Checks that a Windows executable stands alone: it may import only DLLs
that every Windows has, none of the compiler's runtime.

    single_file.py OBJDUMP EXE
"""
import subprocess
import sys

# ole32 and windowscodecs are COM and the imaging component, which every
# Windows since XP SP3 has.
SYSTEM_DLLS = {'kernel32.dll', 'msvcrt.dll', 'user32.dll', 'advapi32.dll', 'ntdll.dll', 'shell32.dll', 'ole32.dll',
               'windowscodecs.dll'}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    objdump, exe = sys.argv[1:]
    headers = subprocess.run([objdump, '-p', exe], check=True, stdout=subprocess.PIPE).stdout.decode()
    imported = [line.split(':', 1)[1].strip() for line in headers.splitlines() if 'DLL Name:' in line]
    others = [name for name in imported if name.lower() not in SYSTEM_DLLS]
    print('%s imports %s' % (exe, ', '.join(imported) or 'nothing'))
    if not imported or others:
        sys.exit('not a single file: it needs %s' % (', '.join(others) or 'an import table'))


if __name__ == '__main__':
    main()
