#!/usr/bin/env python3
"""Runs the kiroman binary as a process among others: signals sent to it,
what its parent set up for it, the descriptors it is given. Each test has a
time limit, so that a run that hangs fails instead of holding CI.

    run_process_tests.py BINARY
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import nobody  # noqa: E402
from process_waits import holds_open, sleeps_in  # noqa: E402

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


def text(s):
    """The system's text as it reaches a file or a pipe: CP932, CR LF."""
    return s.replace('\n', '\r\n').encode('cp932')


def write_file(work, name, data):
    with open(os.path.join(work, name), 'wb') as f:
        f.write(data)


def process_state(pid):
    with open('/proc/%d/stat' % pid) as f:
        return f.read().rsplit(')', 1)[1].split()[0]


def ended_by(run, signal_number, what):
    try:
        status = run.wait(LIMIT)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
        raise AssertionError('%s: the run did not end' % what)
    check(status == -signal_number, '%s: the run ends by signal %d (status %s)' % (what, signal_number, status))


def default_breaks():
    # A shell that runs this in the background ignores SIGINT and SIGQUIT for
    # it; the runs here are to meet them as a terminal's user sends them.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)


def start(binary, work, args, **streams):
    streams.setdefault('preexec_fn', default_breaks)
    return subprocess.Popen([binary] + args, cwd=work, **streams)


SCREEN_FAILED = text('\n標準出力 への書き込みに失敗しました．\n')


def big_map(frames):
    """Frames that each change every row: the screen gets all of them."""
    rows = []
    for f in range(frames):
        digit = b'%d' % (f % 10)
        rows.append(b''.join(digit * 125 + b'\n' for _ in range(39)))
    return b'\n'.join(rows)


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


def test_a_break_ends_a_read_that_waits_for_a_fifo(binary, work):
    os.mkfifo(os.path.join(work, 'map'))
    for signal_number in (signal.SIGINT, signal.SIGTERM):
        # A writer holds the FIFO open and never writes; then none at all.
        for writer_there in (True, False):
            writer = os.open(os.path.join(work, 'map'), os.O_RDWR) if writer_there else None
            run = start(binary, work, ['map'], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            wait_until(lambda: sleeps_in(run.pid, 'open', 'read', 'poll'), 'the run waiting for the FIFO')
            run.send_signal(signal_number)
            ended_by(run, signal_number, 'a FIFO %s a writer' % ('with' if writer_there else 'without'))
            if writer is not None:
                os.close(writer)


def test_a_stop_while_the_source_waits_goes_on_where_it_was(binary, work):
    fifo = os.path.join(work, 'map')
    os.mkfifo(fifo)
    # A group of its own, whose parent is in another group of the session: a
    # stop is carried out (in an orphaned group it would be dropped).
    run = start(binary, work, ['/P', 'map'], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, process_group=0)
    try:
        wait_until(lambda: sleeps_in(run.pid, 'open', 'poll'), 'the run waiting for the FIFO')
        run.send_signal(signal.SIGTSTP)
        wait_until(lambda: process_state(run.pid) == 'T', 'the stop')
        run.send_signal(signal.SIGCONT)
        wait_until(lambda: process_state(run.pid) != 'T', 'going on')
        # Without waiting for a reader that may be gone.
        deadline = time.monotonic() + LIMIT
        while True:
            try:
                writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError:
                check(time.monotonic() < deadline and run.poll() is None, 'the run still reads the FIFO')
                time.sleep(0.02)
        os.set_blocking(writer, True)
        os.write(writer, EXAMPLE)
        os.close(writer)
        out, _ = run.communicate(timeout=LIMIT)
    finally:
        if run.poll() is None:
            run.kill()
    check(run.returncode == 0, 'the run ends with status 0 (%s)' % run.returncode)
    check(out.startswith(b' *        *\r\n@ABCDEFGHI@ABCDEFGHI@ABC\r\n'), 'the map is listed: %r' % out[:40])


def full_pipe(reader):
    """What the pipe holds when full: the run writes no more than PIPE_BUF
    once it has room."""
    return fcntl.fcntl(reader, 1032) - 4096  # F_GETPIPE_SZ


def waits_on_a_full_pipe(run, reader):
    queued = bytearray(4)
    return (fcntl.ioctl(reader, termios.FIONREAD, queued) == 0 and
            int.from_bytes(queued, sys.byteorder) >= full_pipe(reader) and sleeps_in(run.pid, 'write', 'poll'))


def test_a_break_ends_a_write_that_waits_for_a_reader(binary, work):
    # A pipe takes 64 KiB. Forty frames of 5 KiB make a flush in the middle
    # wait; thirteen fill the pipe only with the last flush.
    for frames, what in ((40, 'a write in the middle'), (13, 'the last flush')):
        write_file(work, 'map.txt', big_map(frames))
        reader, writer = os.pipe()
        run = start(binary, work, ['map.txt'], stdin=subprocess.DEVNULL, stdout=writer)
        os.close(writer)
        try:
            wait_until(lambda: waits_on_a_full_pipe(run, reader), '%s: the run waiting for the reader' % what)
            run.send_signal(signal.SIGTERM)
            ended_by(run, signal.SIGTERM, what)
        finally:
            os.close(reader)


def test_a_break_in_a_waiting_write_leaves_the_screen_whole_so_far(binary, work):
    # What a break leaves unwritten still reaches a reader that takes it at
    # once, after the bytes written before and without any of them again.
    write_file(work, 'map.txt', big_map(40))
    with open(os.path.join(work, 'whole'), 'wb') as whole:
        finished = start(binary, work, ['map.txt'], stdin=subprocess.DEVNULL, stdout=whole)
        check(finished.wait(LIMIT) == 0, 'the map is drawn into a file')
    expected = contents(os.path.join(work, 'whole'))
    reader, writer = os.pipe()
    run = start(binary, work, ['map.txt'], stdin=subprocess.DEVNULL, stdout=writer)
    os.close(writer)
    try:
        capacity = full_pipe(reader)
        wait_until(lambda: waits_on_a_full_pipe(run, reader), 'the pipe full and the run waiting on it')
        run.send_signal(signal.SIGTERM)
        got = bytearray()
        deadline = time.monotonic() + LIMIT
        while True:
            left = deadline - time.monotonic()
            check(left > 0 and select.select([reader], [], [], left)[0], 'the run ends its screen after a break')
            chunk = os.read(reader, 65536)
            if not chunk:
                break
            got += chunk
        ended_by(run, signal.SIGTERM, 'a write that waits')
    finally:
        os.close(reader)
        if run.poll() is None:
            run.kill()
    check(len(got) >= capacity, 'the reader gets what the pipe held (%d of %d bytes)' % (len(got), capacity))
    check(len(got) < len(expected), 'the break cut the screen short (%d bytes)' % len(got))
    check(bytes(got) == expected[:len(got)],
          'the reader gets the screen as far as it went: %d bytes, the first wrong at %d' %
          (len(got), next((i for i in range(len(got)) if got[i] != expected[i]), -1)))


def test_a_break_ends_a_recording_that_waits_for_a_reader(binary, work):
    write_file(work, 'map.txt', big_map(40))
    os.mkfifo(os.path.join(work, 'map.rds'))
    for signal_number in (signal.SIGTERM, signal.SIGINT):
        run = start(binary, work, ['/S', 'map.txt'], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        run.stdin.write(b'yk')  # the FIFO is there: overwrite it; then the first pause
        run.stdin.close()
        # Its keys read, the run has the recording open and waits for a reader.
        wait_until(lambda: holds_open(run.pid, os.path.join(work, 'map.rds')) and sleeps_in(run.pid, 'open', 'poll'),
                   'the run waiting for the recording\'s reader')
        run.send_signal(signal_number)
        ended_by(run, signal_number, 'a FIFO as the recording')


def test_closed_standard_streams_are_taken_by_neither_file(binary, work):
    write_file(work, 'map.txt', EXAMPLE + b'\n' + EXAMPLE.replace(b'1', b'3'))
    expected = start(binary, work, ['/K', 'map.txt'], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).communicate()[0]
    # Without a keyboard: every key is Enter, and the map is not read as keys.
    run = start(binary, work, ['/K', 'map.txt'], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                preexec_fn=lambda: os.close(0))
    out, _ = run.communicate(timeout=LIMIT)
    check(run.returncode == 0 and out == expected, 'without a keyboard the run draws as with an empty one')
    # Without a keyboard and a screen: the recording holds the drawing alone,
    # and the screen's failure is said on the error stream.
    run = start(binary, work, ['/S', 'map.txt'], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE, preexec_fn=lambda: (os.close(0), os.close(1)))
    _, err = run.communicate(timeout=LIMIT)
    check(run.returncode == 1, 'a closed screen ends with status 1 (%s)' % run.returncode)
    check(err == SCREEN_FAILED, 'the error stream says the screen failed: %r' % err)
    # The run ends where the screen failed: the recording holds the drawing
    # up to there, and nothing of what the screen was sent.
    recording = contents(os.path.join(work, 'map.rds'))
    check(len(recording) > 20 and recording[-1:] == b'\x1a' and expected.startswith(recording[:-1]),
          'the recording holds the start of the drawing alone: %r' % recording)


def test_a_screen_that_cannot_be_written_ends_with_status_1(binary, work):
    write_file(work, 'map.txt', EXAMPLE)
    cases = [('/dev/full', lambda: subprocess.Popen([binary, '/P', 'map.txt'], cwd=work, stdin=subprocess.DEVNULL,
                                                    stdout=open('/dev/full', 'wb'), stderr=subprocess.PIPE)),
             ('a closed screen', lambda: subprocess.Popen([binary, '/P', 'map.txt'], cwd=work,
                                                          stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                                          preexec_fn=lambda: os.close(1)))]
    for what, begin in cases:
        run = begin()
        _, err = run.communicate(timeout=LIMIT)
        check(run.returncode == 1, '%s: status 1 (%s)' % (what, run.returncode))
        check(err == SCREEN_FAILED, '%s: the error stream says so: %r' % (what, err))
    # A pipe closed by its reader: by the signal, unless it is ignored.
    write_file(work, 'map.txt', big_map(20))
    for ignored in (False, True):
        reader, writer = os.pipe()
        os.close(reader)
        run = subprocess.Popen([binary, 'map.txt'], cwd=work, stdin=subprocess.DEVNULL, stdout=writer,
                               stderr=subprocess.PIPE,
                               preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored
                               else (lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL)))
        os.close(writer)
        _, err = run.communicate(timeout=LIMIT)
        if ignored:
            check(run.returncode == 1 and err == SCREEN_FAILED, 'a closed pipe with SIGPIPE ignored: status 1, said')
        else:
            check(run.returncode == -signal.SIGPIPE, 'a closed pipe ends by SIGPIPE (%s)' % run.returncode)


def test_a_full_disk_is_reported(binary, work):
    disk = os.path.join(work, 'disk')
    os.mkdir(disk)
    if os.geteuid() != 0 or subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=16k', 'tmpfs', disk],
                                           stderr=subprocess.DEVNULL).returncode != 0:
        print('NOT RUN test_a_full_disk_is_reported: a small tmpfs cannot be mounted here')
        return
    try:
        write_file(disk, 'map.txt', big_map(3))
        run = start(binary, disk, ['/S', 'map.txt'], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        out, _ = run.communicate(timeout=LIMIT)
        check(run.returncode == 1, 'a recording on a full disk ends with status 1 (%s)' % run.returncode)
        check(out.endswith(text('\nmap.rds への書き込みに失敗しました．\n')), 'the recording\'s failure is said')
        # The source is there before the run starts: it is to fail on the screen, not on a missing map.
        write_file(work, 'map.txt', big_map(3))
        with open(os.path.join(disk, 'screen'), 'wb') as screen:
            run = subprocess.Popen([binary, os.path.join('..', 'map.txt')], cwd=disk, stdin=subprocess.DEVNULL,
                                   stdout=screen, stderr=subprocess.PIPE)
        _, err = run.communicate(timeout=LIMIT)
        check(run.returncode == 1 and err == SCREEN_FAILED, 'a screen on a full disk: status 1, said (%s)' % run.returncode)
    finally:
        subprocess.run(['umount', disk])


def test_every_signal_that_would_end_the_run_is_a_break(binary, work):
    write_file(work, 'map.txt', EXAMPLE + b'\n' + EXAMPLE)
    for signal_number in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM,
                          signal.SIGRTMIN + 3):
        screen = os.path.join(work, 'screen')
        with open(screen, 'wb') as out:
            run = start(binary, work, ['/S', 'map.txt'], stdin=subprocess.PIPE, stdout=out)
        wait_until(lambda: b'@ABCDEFGHI' in contents(screen), 'the first frame')
        run.send_signal(signal_number)
        ended_by(run, signal_number, 'signal %d' % signal_number)
        check(contents(os.path.join(work, 'map.rds')).endswith(b'@ABCDEFGHI@ABCDEFGHI@ABC\r\n\x1a'),
              'signal %d: the recording holds the frame and its end' % signal_number)
        os.remove(os.path.join(work, 'map.rds'))


def test_a_source_that_may_not_be_read_is_unreadable(binary, work):
    os.chmod(work, 0o755)
    write_file(work, 'secret.txt', EXAMPLE)
    os.chmod(os.path.join(work, 'secret.txt'), 0)
    streams = {}
    if os.geteuid() == 0:
        # Root reads any file: nobody runs a copy of the binary it may reach.
        binary = nobody.copy_for_nobody(binary, work)
        streams['preexec_fn'] = nobody.as_nobody
    run = start(binary, work, ['/P', 'secret.txt'], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, **streams)
    out, _ = run.communicate(timeout=LIMIT)
    check(run.returncode == 1, 'status 1 (%s)' % run.returncode)
    check(out == text('\nsecret.txt が読み込めません．\n'), 'the unreadable message, no usage: %r' % out)


TESTS = [test_a_signal_ignored_by_the_parent_stays_ignored,
         test_a_break_ends_a_read_that_waits_for_a_fifo,
         test_a_stop_while_the_source_waits_goes_on_where_it_was,
         test_a_break_ends_a_write_that_waits_for_a_reader,
         test_a_break_in_a_waiting_write_leaves_the_screen_whole_so_far,
         test_a_break_ends_a_recording_that_waits_for_a_reader,
         test_closed_standard_streams_are_taken_by_neither_file,
         test_a_screen_that_cannot_be_written_ends_with_status_1,
         test_a_full_disk_is_reported,
         test_every_signal_that_would_end_the_run_is_a_break,
         test_a_source_that_may_not_be_read_is_unreadable]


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
