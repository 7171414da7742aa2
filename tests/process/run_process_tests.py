#!/usr/bin/env python3
"""Runs the kiroman binary as a process among others: signals sent to it,
what its parent set up for it, the descriptors it is given. Each test has a
time limit, so that a run that hangs fails instead of holding CI.

    run_process_tests.py BINARY
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

EXAMPLE = (b'000000000000000000000000\n000000001111111100000000\n'
           b'000000001122221100000000\n000000000000000000000000\n')
LIMIT = 10


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def wait_until(ready, what, limit=LIMIT):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if ready():
            return
        time.sleep(0.02)
    raise AssertionError('waited for %s' % what)


def contents(path):
    with open(path, 'rb') as f:
        return f.read()


def test_a_signal_ignored_by_the_parent_stays_ignored(binary, work):
    with open(os.path.join(work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE + b'\n' + EXAMPLE)
    screen = os.path.join(work, 'screen')
    with open(screen, 'wb') as out:
        run = subprocess.Popen([binary, '/K', 'map.txt'], cwd=work, stdin=subprocess.PIPE, stdout=out,
                               preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
    try:
        # The first frame is drawn whole before the pause flushes it.
        wait_until(lambda: b'@ABCDEFGHI' in contents(screen), 'the first frame')
        run.send_signal(signal.SIGINT)
        time.sleep(0.3)
        check(run.poll() is None, 'an ignored SIGINT does not end the run (it ended with %s)' % run.poll())
        run.stdin.write(b'\r')
        run.stdin.close()
        check(run.wait(LIMIT) == 0, 'the run goes on to its end')
    finally:
        if run.poll() is None:
            run.kill()


TESTS = [test_a_signal_ignored_by_the_parent_stays_ignored]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    passed = failed = 0
    for test in TESTS:
        with tempfile.TemporaryDirectory(prefix='kiroman-process-') as work:
            try:
                test(binary, work)
                passed += 1
            except (AssertionError, subprocess.TimeoutExpired) as problem:
                failed += 1
                print('FAIL %s: %s' % (test.__name__, problem))
    print('%d passed, %d failed' % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
