#!/usr/bin/env python3
"""Runs rds2cast and kiromap as processes around what they write: a GIF
refused on a terminal (a pseudo-terminal), the file -o names on a full disk
(a small tmpfs) and at a break (real signals), which must leave an older
file as it was and nothing beside it. Each test has a time limit, so that a
run that hangs fails instead of holding CI.

    run_companion_output_tests.py RDS2CAST KIROMAP
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))
sys.path.insert(1, os.path.join(HERE, '..', 'rds2cast'))
sys.path.insert(2, os.path.join(HERE, '..', 'e2e'))
import pseudo_terminal  # noqa: E402
import real_terminal  # noqa: E402
from conversion_cases import BEGIN, RECORDING  # noqa: E402
from run_cases import as_companion_writes, companion_environment  # noqa: E402
from small_disk import mount_small_disk, unmount_small_disk  # noqa: E402

LIMIT = 10
ENV = companion_environment()
OLD = b'an older file, kept whole\n'
# Some 480 KB of cast: each ESC is six characters escaped.
LARGE_RECORDING = BEGIN + (b'\x1b[A' * 40 + b'\r\n') * 2000 + b'\x1a'
# Some 150 KB of map: 30 blocks of kiroman's largest size.
LARGE_ART = b'\n'.join([b'#' * 100 + b'\n'] * 39 + [b'']) * 30


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def text(s):
    """A companion's text as it reaches a pipe under C.UTF-8."""
    return as_companion_writes(s.replace('\n', '\r\n').encode('cp932'))


def write_file(work, name, data):
    with open(os.path.join(work, name), 'wb') as f:
        f.write(data)


def contents(path):
    with open(path, 'rb') as f:
        return f.read()


def wait_until(ready, what, run):
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if ready():
            return
        check(run.poll() is None, 'the run ended (status %s) before %s' % (run.returncode, what))
        time.sleep(0.02)
    raise AssertionError('waited for %s' % what)


def default_breaks():
    # A shell that runs this in the background ignores SIGINT for it; the
    # runs here are to meet it as a terminal's user sends it.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def run_on_terminal(command, work):
    """The run with a pseudo-terminal on standard output: its status, what
    the terminal got and what standard error got."""
    master, slave = real_terminal.open_terminal()
    try:
        run = subprocess.Popen(command, cwd=work, env=ENV, stdin=subprocess.DEVNULL, stdout=slave,
                               stderr=subprocess.PIPE)
        os.close(slave)
        slave = None
        got = pseudo_terminal.read_to_end(master, time.monotonic() + LIMIT)
        _, err = run.communicate(timeout=LIMIT)
        return run.returncode, got, err
    finally:
        if slave is not None:
            os.close(slave)
        os.close(master)


def test_a_gif_is_refused_on_a_terminal_but_text_is_not(rds2cast, kiromap, work):
    write_file(work, 'p.rds', RECORDING)
    status, got, err = run_on_terminal([rds2cast, '--gif', 'p.rds'], work)
    check(status == 1, 'a GIF to a terminal: status %d' % status)
    check(got == b'', 'a GIF to a terminal: the terminal got %r' % got[:60])
    check(err == text('\nGIF は端末には出力しません．-o FILE で出力ファイルを指定するか，出力をリダイレクトして下さい．\n'),
          'a GIF to a terminal: said %r' % err)
    # Named with -o, the terminal is no matter.
    status, got, err = run_on_terminal([rds2cast, '--gif', '-o', 'p.gif', 'p.rds'], work)
    check(status == 0 and got == b'' and err == b'', 'a GIF with -o: status %d, said %r' % (status, err))
    check(contents(os.path.join(work, 'p.gif')).startswith(b'GIF89a'), 'a GIF with -o: the file is a GIF')
    # A cast and a map are text: a terminal shows them as today.
    status, got, err = run_on_terminal([rds2cast, 'p.rds'], work)
    check(status == 0 and got.startswith(b'{"version": 2') and err == b'', 'a cast to a terminal: status %d, '
          'the terminal got %r' % (status, got[:60]))
    write_file(work, 'art.txt', b'#\n')
    status, got, err = run_on_terminal([kiromap, '--art', 'art.txt'], work)
    check(status == 0 and got.endswith(b'\r\n') and err == b'', 'a map to a terminal: status %d, got %r'
          % (status, got[:60]))


def test_a_full_disk_keeps_the_older_file(rds2cast, kiromap, work):
    disk = os.path.join(work, 'disk')
    os.mkdir(disk)
    why = mount_small_disk(disk, '48k')
    if why:
        print('NOT RUN test_a_full_disk_keeps_the_older_file: %s' % why)
        return
    try:
        write_file(work, 'large.rds', LARGE_RECORDING)
        write_file(work, 'art.txt', LARGE_ART)
        for command, name in (([rds2cast, '-o', 'disk/out.cast', 'large.rds'], 'out.cast'),
                              ([kiromap, '--art', '--largest', '-o', 'disk/out.txt', 'art.txt'], 'out.txt')):
            for old in (None, OLD):
                what = '%s onto %s' % (os.path.basename(command[0]), 'an older file' if old else 'nothing')
                if old:
                    write_file(disk, name, old)
                done = subprocess.run(command, cwd=work, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=LIMIT)
                check(done.returncode == 1 and done.stdout == b'', '%s: status %d' % (what, done.returncode))
                check(done.stderr == text('\ndisk/%s への書き込みに失敗しました．\n' % name), '%s: said %r'
                      % (what, done.stderr))
                left = sorted(os.listdir(disk))
                check(left == ([name] if old else []), '%s: the disk holds %s' % (what, left))
                if old:
                    check(contents(os.path.join(disk, name)) == old, '%s: the older file is kept whole' % what)
                    os.remove(os.path.join(disk, name))
    finally:
        unmount_small_disk(disk)


def beside(work, name):
    return [n for n in os.listdir(work) if n.startswith(name + '.') and n.endswith('.tmp')]


def test_a_break_removes_the_file_beside(rds2cast, kiromap, work):
    fifo = os.path.join(work, 'fifo.rds')
    os.mkfifo(fifo)
    for signal_number in (signal.SIGINT, signal.SIGTERM):
        for tool, name in ((rds2cast, 'out.cast'), (kiromap, 'out.txt')):
            write_file(work, name, OLD)
            # The input is held open and unfinished: the run waits for the
            # rest of it, its file made beside the name.
            writer = os.open(fifo, os.O_RDWR)
            try:
                os.write(writer, RECORDING[:20] if tool == rds2cast else b'#\n')
                args = ['-o', name, 'fifo.rds'] if tool == rds2cast else ['--art', '-o', name, 'fifo.rds']
                run = subprocess.Popen([tool] + args, cwd=work, env=ENV, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=default_breaks)
                try:
                    what = '%s, signal %d' % (os.path.basename(tool), signal_number)
                    wait_until(lambda: beside(work, name), 'the file made beside %s' % name, run)
                    run.send_signal(signal_number)
                    run.wait(LIMIT)
                finally:
                    if run.poll() is None:
                        run.kill()
                        run.wait()
            finally:
                os.close(writer)
            check(run.returncode == -signal_number, '%s: the run ends by the signal (%s)' % (what, run.returncode))
            check(sorted(os.listdir(work)) == sorted(['fifo.rds', name]), '%s: the directory holds %s'
                  % (what, sorted(os.listdir(work))))
            check(contents(os.path.join(work, name)) == OLD, '%s: the older file is kept whole' % what)
            os.remove(os.path.join(work, name))


TESTS = [test_a_gif_is_refused_on_a_terminal_but_text_is_not,
         test_a_full_disk_keeps_the_older_file,
         test_a_break_removes_the_file_beside]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rds2cast, kiromap = (os.path.abspath(p) for p in sys.argv[1:3])
    passed = failed = 0
    for test in TESTS:
        with tempfile.TemporaryDirectory(prefix='companion-output-') as work:
            try:
                test(rds2cast, kiromap, work)
                passed += 1
            except (AssertionError, subprocess.TimeoutExpired) as problem:
                failed += 1
                print('FAIL %s: %s' % (test.__name__, problem))
    print('%d passed, %d failed' % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
