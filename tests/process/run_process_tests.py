#!/usr/bin/env python3
"""Runs the kiroman binary as a process among others: signals sent to it,
what its parent set up for it, the descriptors it is given. Each test has a
time limit, so that a run that hangs fails instead of holding CI.

    run_process_tests.py BINARY
"""
import fcntl
import os
import platform
import resource
import select
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import nobody  # noqa: E402
import pseudo_terminal  # noqa: E402
from small_disk import mount_small_disk, unmount_small_disk  # noqa: E402
from process_waits import holds_open, sleeps_in  # noqa: E402

EXAMPLE = (b'000000000000000000000000\n000000001111111100000000\n'
           b'000000001122221100000000\n000000000000000000000000\n')
OLD = b'old recording\r\n\x1a'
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
        got = drain(reader, what='the run ends its screen after a break')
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


# The calls a write to the screen waits in, as /proc/PID/syscall numbers
# them: the write itself, or ppoll on a descriptor (the pause between frames
# polls none). Elsewhere a run that sleeps at all is taken as waiting.
WRITE_WAITS = {'x86_64': ('1', '271'), 'aarch64': ('64', '73')}.get(platform.machine())


def waits_to_write(pid):
    with open('/proc/%d/syscall' % pid) as f:
        call = f.read().split()
    if process_state(pid) != 'S' or len(call) < 2:
        return False
    if WRITE_WAITS is None:
        return True
    write, ppoll = WRITE_WAITS
    return call[0] == write or (call[0] == ppoll and int(call[1], 16) != 0)


def test_a_break_ends_a_write_to_a_terminal_nobody_reads(binary, work):
    # Thirty rows of a hundred digits, every row changing each frame: the
    # terminal's buffer is full within a few frames.
    frames = [b''.join(b'%d' % (f % 10) * 100 + b'\n' for _ in range(30)) for f in range(200)]
    write_file(work, 'map.txt', b'\n'.join(frames))
    # Nobody reads the terminal; or it is read, but paused (XOFF, Ctrl-S).
    for paused, signal_number in ((False, signal.SIGINT), (False, signal.SIGTERM), (True, signal.SIGINT)):
        what = '%s on a terminal %s' % (signal.Signals(signal_number).name, 'paused' if paused else 'nobody reads')
        master, slave = pseudo_terminal.open_terminal(120, 50)
        if paused:
            # Ctrl-S stops the terminal's output, as it does where IXON is on.
            mode = termios.tcgetattr(slave)
            mode[0] |= termios.IXON
            termios.tcsetattr(slave, termios.TCSANOW, mode)
        run = start(binary, work, ['map.txt'], stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
        os.close(slave)
        reader = None
        try:
            if paused:
                os.write(master, b'\x13')
                reader = threading.Thread(target=pseudo_terminal.read_to_end,
                                          args=(master, time.monotonic() + 3 * LIMIT), daemon=True)
                reader.start()
            wait_until(lambda: waits_to_write(run.pid), '%s: the run waiting for the terminal' % what)
            run.send_signal(signal_number)
            ended_by(run, signal_number, what)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
            if reader:
                reader.join()
            os.close(master)


def test_a_break_ends_a_recording_that_waits_for_a_reader(binary, work):
    # A FIFO is refused at the recording's name, but a link there is written
    # through, into whatever it leads to.
    write_file(work, 'map.txt', big_map(40))
    os.mkfifo(os.path.join(work, 'fifo'))
    os.symlink('fifo', os.path.join(work, 'map.rds'))
    for signal_number in (signal.SIGTERM, signal.SIGINT):
        run = start(binary, work, ['/S', 'map.txt'], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        run.stdin.write(b'yk')  # the link is there: overwrite it; then the first pause
        run.stdin.close()
        # Its keys read, the run has the recording open and waits for a reader.
        wait_until(lambda: holds_open(run.pid, os.path.join(work, 'map.rds')) and sleeps_in(run.pid, 'open', 'poll'),
                   'the run waiting for the recording\'s reader')
        run.send_signal(signal_number)
        ended_by(run, signal_number, 'a FIFO as the recording')


def test_only_a_file_takes_a_recording(binary, work):
    # A FIFO would swallow a small recording and hold a large one for ever;
    # a socket cannot be opened at all. Both are refused before anything is
    # drawn, and stay as they were.
    write_file(work, 'map.txt', EXAMPLE)
    write_file(work, 'big.txt', big_map(40))
    socket_path = os.path.join(work, 'big.rds')
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(socket_path)
    os.mkfifo(os.path.join(work, 'map.rds'))
    kinds = [('map.txt', 'a FIFO', stat.S_ISFIFO), ('big.txt', 'a socket', stat.S_ISSOCK)]
    # A device: the null device's own numbers, where a node may be made.
    try:
        os.mknod(os.path.join(work, 'null.rds'), stat.S_IFCHR | 0o666, os.makedev(1, 3))
        write_file(work, 'null.txt', EXAMPLE)
        kinds.append(('null.txt', 'a device', stat.S_ISCHR))
    except OSError as problem:
        print('NOT RUN a device at the recording\'s name: %s' % problem)
    try:
        for source, kind, is_kind in kinds:
            name = source[:-4] + '.rds'
            run = start(binary, work, ['/S', source], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            try:
                out, _ = run.communicate(b'y', timeout=LIMIT)
            except subprocess.TimeoutExpired:
                run.kill()
                run.wait()
                raise AssertionError('%s at the recording\'s name: the run hung' % kind)
            check(run.returncode == 1, '%s: status 1 (%s)' % (kind, run.returncode))
            check(out == text('\n%s は普通のファイルではありません．\n' % name),
                  '%s: refused with its message, nothing drawn or asked: %r' % (kind, out))
            check(is_kind(os.lstat(os.path.join(work, name)).st_mode), '%s: left as it was' % kind)
    finally:
        listener.close()
    made = sorted(['big.rds', 'big.txt', 'map.rds', 'map.txt'] + (['null.rds', 'null.txt'] if len(kinds) > 2 else []))
    check(sorted(os.listdir(work)) == made, 'nothing else is made: %s' % sorted(os.listdir(work)))


def read_until(reader, wanted, limit=LIMIT):
    """What the pipe gives until it holds wanted."""
    got = bytearray()
    deadline = time.monotonic() + limit
    while wanted not in got:
        left = deadline - time.monotonic()
        check(left > 0 and select.select([reader], [], [], left)[0], 'the run writes %r' % wanted)
        chunk = os.read(reader, 65536)
        check(chunk, 'the run writes %r before its end' % wanted)
        got += chunk
    return bytes(got)


def test_a_name_turned_to_the_source_while_asked_about_is_refused(binary, work):
    # While the run asks whether to overwrite p.rds, someone turns the name
    # to the source: a link retargeted at it, or a second name of it. The
    # recording must not take the map's place. A link is written through,
    # so what it leads to is looked at again once opened; a file is
    # replaced by a whole recording, which leaves the map its own name.
    prompt = text('\np.rds が存在します．上書きしてよろしいですか？(y/[n])\n')
    clash = text('\n出力ファイル名と原図ファイル名が重複してしまいます．(;_;)\n')
    link_to = lambda target: lambda rds: os.symlink(target, rds)
    second_name = lambda rds: os.link(os.path.join(work, 'p.txt'), rds)
    plain = lambda rds: write_file(work, 'p.rds', OLD)
    for what, before, turn, refused in (
            ('a link retargeted to the source', link_to('other.txt'), link_to('p.txt'), True),
            ('a link turned into a second name of the source', link_to('other.txt'), second_name, True),
            ('a file turned into a second name of the source', plain, second_name, False)):
        write_file(work, 'p.txt', EXAMPLE)
        write_file(work, 'other.txt', b'other\n')
        rds = os.path.join(work, 'p.rds')
        if os.path.lexists(rds):
            os.unlink(rds)
        before(rds)
        run = start(binary, work, ['/S', '/P', 'p.txt'], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            said = read_until(run.stdout.fileno(), prompt)
            os.unlink(rds)
            turn(rds)
            run.stdin.write(b'y')
            run.stdin.close()
            said += run.stdout.read()
            run.wait(LIMIT)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
            run.stdout.close()
        check(contents(os.path.join(work, 'p.txt')) == EXAMPLE, '%s: the map is left as it was' % what)
        check(contents(os.path.join(work, 'other.txt')) == b'other\n', '%s: the old target is left' % what)
        if refused:
            check(run.returncode == 1 and said.endswith(clash), '%s: refused (%s): %r' % (what, run.returncode, said[-80:]))
        else:
            check(run.returncode == 0 and contents(rds).endswith(b'\x1a') and os.stat(rds).st_nlink == 1,
                  '%s: the recording takes the name alone (%s)' % (what, run.returncode))
        check(sorted(os.listdir(work)) == ['other.txt', 'p.rds', 'p.txt'], 'nothing else is made: %s' % os.listdir(work))


def drain(reader, limit=LIMIT, what='the run writes its screen to the end'):
    """Reads the pipe to its end."""
    got = bytearray()
    deadline = time.monotonic() + limit
    while True:
        left = deadline - time.monotonic()
        check(left > 0 and select.select([reader], [], [], left)[0], what)
        chunk = os.read(reader, 65536)
        if not chunk:
            return bytes(got)
        got += chunk


def wait_blocked_on(reader, run, what):
    """Until the run, having filled the pipe by half or more, waits to write
    more to it: nothing else puts it to sleep. (How full the pipe can get
    depends on how its pages were taken by the writes before.)"""
    queued = bytearray(4)
    wait_until(lambda: fcntl.ioctl(reader, termios.FIONREAD, queued) == 0 and
               int.from_bytes(queued, sys.byteorder) >= 32768 and process_state(run.pid) == 'S', what)


def test_two_runs_on_one_name_leave_one_recording_whole(binary, work):
    # Two maps whose recordings both go to big.rds: "other\big.txt" is a
    # name with a backslash, behind which the recording's name is taken.
    write_file(work, 'big.txt', big_map(40))
    write_file(work, 'other\\big.txt', big_map(41))
    alone = {}
    for source in ('big.txt', 'other\\big.txt'):
        run = start(binary, work, ['/S', source], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        run.communicate(b'y', timeout=LIMIT)
        check(run.returncode == 0, '%s is recorded alone' % source)
        alone[source] = contents(os.path.join(work, 'big.rds'))
    check(alone['big.txt'] != alone['other\\big.txt'], 'the two recordings differ')
    # Both runs are let go only once each is in the middle of its drawing
    # (and of its recording), held by a screen that is not read.
    runs = []
    try:
        for source in ('big.txt', 'other\\big.txt'):
            reader, writer = os.pipe()
            run = start(binary, work, ['/S', source], stdin=subprocess.PIPE, stdout=writer)
            os.close(writer)
            run.stdin.write(b'y')  # big.rds is there: overwrite it
            run.stdin.close()
            runs.append((run, reader))
            wait_blocked_on(reader, run, 'the run on %s in the middle of its drawing' % source)
        # The second ends first; the first, ending last, puts its recording
        # in place last.
        for run, reader in reversed(runs):
            drain(reader)
            check(run.wait(LIMIT) == 0, 'each run ends with status 0 (%s)' % run.returncode)
    finally:
        for run, reader in runs:
            os.close(reader)
            if run.poll() is None:
                run.kill()
                run.wait()
    got = contents(os.path.join(work, 'big.rds'))
    check(got == alone['big.txt'],
          'big.rds is the last run\'s recording, whole: %d bytes, %s' %
          (len(got), 'the other run\'s' if got == alone['other\\big.txt'] else 'a mix'))
    check(sorted(os.listdir(work)) == ['big.rds', 'big.txt', 'other\\big.txt'],
          'no file is left beside: %s' % sorted(os.listdir(work)))


def test_a_fault_keeps_the_old_recording(binary, work):
    # A run that crashes never ends its recording: the old one stays, and
    # the file it was writing is removed.
    write_file(work, 'map.txt', EXAMPLE + b'\n' + EXAMPLE)
    write_file(work, 'map.rds', OLD)
    screen = os.path.join(work, 'screen')
    with open(screen, 'wb') as out:
        run = start(binary, work, ['/S', '/K', 'map.txt'], stdin=subprocess.PIPE, stdout=out,
                    preexec_fn=lambda: (default_breaks(), resource.setrlimit(resource.RLIMIT_CORE, (0, 0))))
    try:
        run.stdin.write(b'y')
        run.stdin.flush()
        wait_until(lambda: b'@ABCDEFGHI' in contents(screen), 'the first frame')
        run.send_signal(signal.SIGSEGV)
        ended_by(run, signal.SIGSEGV, 'a fault')
    finally:
        run.stdin.close()
        if run.poll() is None:
            run.kill()
    check(contents(os.path.join(work, 'map.rds')) == OLD, 'the old recording is kept')
    check(sorted(os.listdir(work)) == ['map.rds', 'map.txt', 'screen'],
          'no file is left beside: %s' % sorted(os.listdir(work)))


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
    why = mount_small_disk(disk, '48k')
    if why:
        print('NOT RUN test_a_full_disk_is_reported: %s' % why)
        return
    try:
        # A map of 30 KB leaves 12 KiB of the 48: too few for its recording.
        write_file(disk, 'map.txt', big_map(6))
        failed = text('\nmap.rds への書き込みに失敗しました．\n')
        for old, keys in ((None, b''), (OLD + b'x' * (92 - len(OLD)), b'y')):
            what = 'a new recording' if old is None else 'an overwrite'
            if old is not None:
                write_file(disk, 'map.rds', old)
            run = start(binary, disk, ['/S', 'map.txt'], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            out, _ = run.communicate(keys, timeout=LIMIT)
            check(run.returncode == 1, '%s on a full disk ends with status 1 (%s)' % (what, run.returncode))
            check(out.endswith(failed), '%s: the recording\'s failure is said' % what)
            if old is None:
                check(not os.path.lexists(os.path.join(disk, 'map.rds')), 'a recording cut short is not left')
            else:
                check(contents(os.path.join(disk, 'map.rds')) == old, 'the old recording is kept, whole')
            left = sorted(os.listdir(disk))
            check(left == sorted(['map.txt'] + ([] if old is None else ['map.rds'])),
                  '%s: no file is left beside: %s' % (what, left))
        write_file(work, 'map.txt', big_map(12))
        with open(os.path.join(disk, 'screen'), 'wb') as screen:
            run = subprocess.Popen([binary, os.path.join('..', 'map.txt')], cwd=disk, stdin=subprocess.DEVNULL,
                                   stdout=screen, stderr=subprocess.PIPE)
        _, err = run.communicate(timeout=LIMIT)
        check(run.returncode == 1 and err == SCREEN_FAILED, 'a screen on a full disk: status 1, said (%s)' % run.returncode)
    finally:
        unmount_small_disk(disk)


def test_every_signal_that_would_end_the_run_is_a_break(binary, work):
    write_file(work, 'map.txt', EXAMPLE + b'\n' + EXAMPLE)
    for signal_number in (signal.SIGINT, signal.SIGTERM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                          signal.SIGXCPU, signal.SIGVTALRM, signal.SIGRTMIN + 3):
        screen = os.path.join(work, 'screen')
        with open(screen, 'wb') as out:
            run = start(binary, work, ['/S', 'map.txt'], stdin=subprocess.PIPE, stdout=out)
        wait_until(lambda: b'@ABCDEFGHI' in contents(screen), 'the first frame')
        run.send_signal(signal_number)
        ended_by(run, signal_number, 'signal %d' % signal_number)
        check(contents(os.path.join(work, 'map.rds')).endswith(b'@ABCDEFGHI@ABCDEFGHI@ABC\r\n\x1a'),
              'signal %d: the recording holds the frame and its end' % signal_number)
        check(sorted(os.listdir(work)) == ['map.rds', 'map.txt', 'screen'],
              'signal %d: no file is left beside the recording: %s' % (signal_number, sorted(os.listdir(work))))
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
         test_a_break_ends_a_write_to_a_terminal_nobody_reads,
         test_a_break_ends_a_recording_that_waits_for_a_reader,
         test_only_a_file_takes_a_recording,
         test_a_name_turned_to_the_source_while_asked_about_is_refused,
         test_two_runs_on_one_name_leave_one_recording_whole,
         test_a_fault_keeps_the_old_recording,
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
