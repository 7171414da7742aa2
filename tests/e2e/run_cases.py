#!/usr/bin/env python3
"""Runs the kiroman binary on every case of cases.py and compares the exact
bytes of standard output, the exit status and the files left behind.

    run_cases.py BINARY [NAME-SUBSTRING ...]

A runner for another build (another platform, a wrapper such as an emulator)
passes its own command as BINARY; KIROMAN_RUNNER, when set, is put in front.
"""
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import CASES  # noqa: E402


def show(data, limit=2000):
    text = repr(data)
    return text if len(text) <= limit else text[:limit] + '...'


def run_case(command, case):
    with tempfile.TemporaryDirectory(prefix='kiroman-e2e-') as work_dir:
        # Names may be bytes (a Shift JIS name, say): the file system takes them as they are.
        work = os.fsencode(work_dir)
        for name, content in case.get('files', {}).items():
            with open(os.path.join(work, os.fsencode(name)), 'wb') as f:
                f.write(content)
        for name in case.get('dirs', []):
            os.makedirs(os.path.join(work, os.fsencode(name)), exist_ok=True)
        for name, target in case.get('links', {}).items():
            os.symlink(target, os.path.join(work, os.fsencode(name)))
        keys = case.get('keys', b'')
        try:
            done = subprocess.run(command + case['args'], cwd=work, input=keys,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=case.get('timeout', 20))
        except subprocess.TimeoutExpired:
            return ['timed out (the run hung)']
        problems = []
        if done.returncode != case['status']:
            problems.append('status %d, expected %d' % (done.returncode, case['status']))
        if done.stdout != case['stdout']:
            problems.append('stdout differs:\n    got      %s\n    expected %s'
                            % (show(done.stdout), show(case['stdout'])))
        if done.stderr:
            problems.append('wrote to the error stream: %s' % show(done.stderr))
        for name, expected in case.get('expect_files', {}).items():
            path = os.path.join(work, os.fsencode(name))
            if expected is None:
                if os.path.lexists(path):
                    problems.append('%r exists, expected none' % name)
                continue
            if not os.path.exists(path):
                problems.append('%r missing' % name)
                continue
            with open(path, 'rb') as f:
                got = f.read()
            if got != expected:
                problems.append('%r differs:\n    got      %s\n    expected %s'
                                % (name, show(got), show(expected)))
        return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    command = shlex.split(os.environ.get('KIROMAN_RUNNER', '')) + [sys.argv[1]]
    wanted = sys.argv[2:]
    names = [c['name'] for c in CASES]
    assert len(names) == len(set(names)), 'case names must be unique'
    passed = failed = 0
    for case in CASES:
        if wanted and not any(w in case['name'] for w in wanted):
            continue
        problems = run_case(command, case)
        if problems:
            failed += 1
            print('FAIL %s' % case['name'])
            for p in problems:
                print('  ' + p)
        else:
            passed += 1
    print('%d passed, %d failed' % (passed, failed))
    sys.exit(1 if failed or not passed else 0)


if __name__ == '__main__':
    main()
