#!/usr/bin/env python3
"""Runs with_tools.sh as ctest runs a test, with a PATH that lacks the tool
it asks for: outside CI it must say in one line which tool is missing and
which Debian package brings it, and exit with the skip code; under CI=true
say so and fail; and with the tool on PATH run the test and give its status.

    check_with_tools.py SKIP_CODE SHELL WITH_TOOLS.SH SKIP_CODE

(the wrapper as tests/CMakeLists.txt runs it: its shell, its path and the
skip code).
"""
import os
import subprocess
import sys
import tempfile


def run(wrapper, args, path, ci):
    env = {k: v for k, v in os.environ.items() if k != 'CI'}
    env['PATH'] = path
    if ci is not None:
        env['CI'] = ci
    done = subprocess.run(wrapper + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode(errors='replace')


def main():
    skip = int(sys.argv[1])
    wrapper = sys.argv[2:]
    problems = []

    def expect(what, got, status, lines):
        code, out = got
        if code != status or out.splitlines() != lines:
            problems.append('%s: status %d, output %r; expected %d, %r' % (what, code, out, status, lines))

    with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as tools:
        needs = ['ffmpeg=ffmpeg', 'valgrind=valgrind', '--', '/bin/sh', '-c', 'echo ran; exit 3']
        # ci=None: CI unset; 'false': any value but true is not CI.
        for ci in (None, 'false'):
            expect('ffmpeg and valgrind missing, CI=%s' % ci, run(wrapper, needs, empty, ci), skip,
                   ['SKIPPED: ffmpeg, valgrind not found (Debian packages ffmpeg valgrind)'])
        expect('ffmpeg and valgrind missing, CI=true', run(wrapper, needs, empty, 'true'), 1,
               ['FAILED: ffmpeg, valgrind not found (Debian packages ffmpeg valgrind); '
                'under CI=true a missing tool fails the test'])
        for name in ('ffmpeg', 'valgrind'):
            with open(os.path.join(tools, name), 'w') as f:
                f.write('#!/bin/sh\n')
            os.chmod(os.path.join(tools, name), 0o755)
        expect('ffmpeg and valgrind there', run(wrapper, needs, tools, 'true'), 3, ['ran'])
        expect('a file that is not there', run(wrapper, [empty + '/none=locales', '--', '/bin/true'], tools, None), skip,
               ['SKIPPED: %s/none not found (Debian package locales)' % empty])
        expect('one of two there', run(wrapper, ['wine64|/bin/sh=wine64', '--', '/bin/true'], empty, 'true'), 0, [])
        expect('neither of two there', run(wrapper, ['wine64|wine=wine64', '--', '/bin/true'], empty, None), skip,
               ['SKIPPED: wine64 or wine not found (Debian package wine64)'])
        expect('what the build lacked', run(wrapper, ['--missing', 'GoogleTest', 'libgtest-dev'], tools, None), skip,
               ['SKIPPED: GoogleTest not found (Debian package libgtest-dev)'])
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
