#!/usr/bin/env python3
"""Runs kiroman in a real terminal: a detached tmux pane of a fixed size with
a UTF-8 locale. Types with send-keys, reads the screen with capture-pane and
checks what a user sees.

    run_tmux_tests.py BINARY [--group=GROUP]
    run_tmux_tests.py --groups
"""
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

WIDTH, HEIGHT = 120, 50
ENV = dict(os.environ, LANG='C.UTF-8', LC_ALL='C.UTF-8')


class Pane:
    made = 0

    def __init__(self, work, width=WIDTH, height=HEIGHT):
        # A server of its own for each pane: a socket just killed may linger.
        Pane.made += 1
        self.socket = 'kiroman-test-%d-%d' % (os.getpid(), Pane.made)
        self.work = work
        # The server outlives this call: it must not hold a pipe of ours.
        subprocess.run(['tmux', '-L', self.socket, '-f', '/dev/null', 'new-session', '-d',
                        '-x', str(width), '-y', str(height), '-c', work,
                        'env PS1="$ " bash --norc --noprofile -i'],
                       env=ENV, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=10)
        self.wait_for(lambda s: '$' in s, 'the shell prompt')
        self.runs = 0

    def tmux(self, *args):
        return subprocess.run(['tmux', '-L', self.socket] + list(args), env=ENV, check=True,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=10).stdout.decode('utf-8', 'replace')

    def close(self):
        subprocess.run(['tmux', '-L', self.socket, 'kill-server'], env=ENV,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen(self):
        return self.tmux('capture-pane', '-p')

    def lines(self):
        return self.screen().split('\n')

    def cursor_visible(self):
        return self.tmux('display-message', '-p', '#{cursor_flag}').strip() == '1'

    def autowrap_on(self):
        return self.tmux('display-message', '-p', '#{wrap_flag}').strip() == '1'

    def type(self, text, enter=False):
        self.tmux('send-keys', '-l', text)
        if enter:
            self.tmux('send-keys', 'Enter')

    def key(self, name):
        self.tmux('send-keys', name)

    def wait_for(self, ready, what, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.screen()
            if ready(screen):
                return screen
            time.sleep(0.05)
        raise AssertionError('waited for %s; the screen:\n%s' % (what, self.screen()))

    def start(self, command):
        """Clears the pane and starts a command; finish() waits for its status."""
        self.runs += 1
        self.marker = '[run %d ended: ' % self.runs
        self.empty()
        self.type('clear; %s; %s' % (command, self.echo_status()), enter=True)

    def empty(self):
        """Empties the pane at once: what an earlier run left on the screen
        cannot then pass for what the next one draws. tmux resets the pane
        itself, before the shell even reads the next line."""
        self.tmux('send-keys', '-R')
        self.tmux('clear-history')

    def echo_status(self):
        # Quoted apart, so that the typed line itself does not hold the marker.
        return 'echo "%s""%s$?]"' % (self.marker[:4], self.marker[4:])

    def finish(self):
        screen = self.wait_for(lambda s: self.marker in s, 'the end of the run')
        return int(screen.split(self.marker)[1].split(']')[0])

    def finish_after_break(self):
        # A break ends the whole command line, so its status is asked for anew.
        self.wait_for(lambda s: s.rstrip().endswith('$'), 'the prompt after the break')
        self.type(self.echo_status(), enter=True)
        return self.finish()

    def resize(self, width, height):
        self.tmux('resize-window', '-x', str(width), '-y', str(height))

    def title(self):
        return self.tmux('display-message', '-p', '#{pane_title}').strip()

    def buffers(self):
        return self.tmux('list-buffers').strip()

    def run_pid(self):
        """The process the shell runs in the foreground."""
        shell = self.tmux('display-message', '-p', '#{pane_pid}').strip()
        with open('/proc/%s/task/%s/children' % (shell, shell)) as f:
            children = f.read().split()
        check(len(children) == 1, 'one command runs: %r' % children)
        return int(children[0])

    def running(self):
        return self.marker not in self.screen()

    def wait_until_run_waits(self, binary, what='the run waiting for input', timeout=20, reads_past=None):
        """Until the command's process sleeps in a read or a wait for input:
        it has set the terminal up by then, so what is typed next is its.
        With reads_past (from reads()), until it waits having read more."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for pid in self.processes(binary):
                try:
                    if (reads_past is None or reads_of(pid) > reads_past) and sleeps_waiting(pid):
                        return
                except OSError:
                    continue
            time.sleep(0.02)
        raise AssertionError('waited for %s; the screen:\n%s' % (what, self.screen()))

    def processes(self, binary):
        """The processes below the shell that run the binary."""
        name = os.path.basename(binary)
        shell = self.tmux('display-message', '-p', '#{pane_pid}').strip()
        for pid in descendants(shell):
            try:
                with open('/proc/%s/cmdline' % pid, 'rb') as f:
                    argv0 = f.read().split(b'\0')[0].decode(errors='replace')
            except OSError:
                continue
            if os.path.basename(argv0) == name:
                yield pid

    def reads(self, binary):
        """How many reads the run has made so far."""
        for pid in self.processes(binary):
            return reads_of(pid)
        raise AssertionError('%s does not run; the screen:\n%s' % (binary, self.screen()))

    def typed_at_prompt(self):
        """What waits typed at the shell's prompt: a mark typed now shows
        behind it. The line is dropped again."""
        shell = self.tmux('display-message', '-p', '#{pane_pid}').strip()
        self.wait_for(lambda s: not descendants(shell) and sleeps_waiting(shell), 'the shell reading its next line')
        mark = '#typed-after'
        self.type(mark)
        screen = self.wait_for(lambda s: mark in s, 'the mark typed at the prompt')
        self.key('C-u')
        return [line for line in screen.split('\n') if mark in line][-1].split(mark)[0]

    def reads_lines(self):
        """Whether the pane's terminal is in line mode, where the
        end-of-input key ends a read: a run sets it, not the shell."""
        tty = self.tmux('display-message', '-p', '#{pane_tty}').strip()
        fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return bool(termios.tcgetattr(fd)[3] & termios.ICANON)
        finally:
            os.close(fd)

    def terminal_mode(self):
        self.type('stty -g > stty.now', enter=True)
        path = os.path.join(self.work, 'stty.now')
        deadline = time.time() + 5
        while time.time() < deadline:
            if os.path.exists(path) and open(path).read().strip():
                mode = open(path).read().strip()
                os.remove(path)
                return mode
            time.sleep(0.05)
        raise AssertionError('stty did not answer')


FOUR_BLOCKS = (b'0000000000\n0000000000\n\n0000000000\n9999999999\n\n0000000000\n\n'
               b'0000000000\n0000000000\n')
EXAMPLE = (b'000000000000000000000000\n000000001111111100000000\n'
           b'000000001122221100000000\n000000000000000000000000\n')


STRIPS = ['@ABCDEFGHI', 'JKLMNOPQRS', 'TUVWXYZ[\\]']


# The calls a run waits for input in, as /proc/PID/syscall numbers them
# while a process sleeps in one: read, poll, select, pselect6, ppoll on
# x86-64; read, pselect6, ppoll on ARM64. Elsewhere a run that sleeps at
# all is taken as waiting.
WAITING_CALLS = {'x86_64': {'0', '7', '23', '270', '271'},
                 'aarch64': {'63', '72', '73'}}.get(platform.machine())


def sleeps_waiting(pid):
    """Whether the process sleeps in a wait for input."""
    # A stopped process still shows the read it was stopped in.
    with open('/proc/%s/stat' % pid) as f:
        if f.read().rsplit(')', 1)[1].split()[0] != 'S':
            return False
    if WAITING_CALLS is None:
        return True
    with open('/proc/%s/syscall' % pid) as f:
        call = f.read().split()
    return bool(call) and call[0] in WAITING_CALLS


def reads_of(pid):
    with open('/proc/%s/io' % pid) as f:
        return int(next(line for line in f if line.startswith('syscr:')).split()[1])


def descendants(pid):
    """Every process below pid, nearest first."""
    found, queue = [], [str(pid)]
    while queue:
        parent = queue.pop(0)
        try:
            with open('/proc/%s/task/%s/children' % (parent, parent)) as f:
                children = f.read().split()
        except OSError:
            children = []
        found += children
        queue += children
    return found


def zeros_row(row, width):
    """Image row `row` (from 1) of a row of `width` zeros."""
    return (STRIPS[(row - 1) % 3] * 13)[:width]


def write(pane, name, data):
    with open(os.path.join(pane.work, name), 'wb') as f:
        f.write(data)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def test_usage_is_readable_japanese(pane, binary):
    pane.start(binary)
    check(pane.finish() == 1, 'the usage text ends with status 1')
    screen = pane.screen()
    for text in ('KIROMAN Ver.1.00 : キャラクタＲＤＳの作成と表示', '/V     : ＲＤＳファイルの表示（表示速度1～9）',
                 'ファイル名 : 原図ファイル名 [ /V : ＲＤＳファイル名 ]'):
        check(text in screen, 'the usage shows %r:\n%s' % (text, screen))


def test_frames_stand_at_their_lines_and_only_changes_are_drawn(pane, binary):
    with open(os.path.join(pane.work, 'four.txt'), 'wb') as f:
        f.write(FOUR_BLOCKS)
    pane.start(binary + ' /K four.txt')
    pane.wait_for(lambda s: '@ABCDEFGHI' in s, 'the first frame')
    lines = pane.lines()
    check(lines[:3] == ['*        *', '@ABCDEFGHI', 'JKLMNOPQRS'], 'the first frame at lines 1-3: %r' % lines[:4])
    check(not pane.cursor_visible(), 'the cursor is hidden at the pause')
    # Three keys typed ahead pass three pauses; the fourth frame then waits.
    pane.type('xyz')
    pane.wait_for(lambda s: s.split('\n')[2] == 'SSSSSSSSSS', 'the second frame')
    pane.wait_until_run_waits(binary, 'the keys typed ahead used up')
    check(pane.running(), 'the fourth frame waits for a key')
    # The fourth frame equals the first; its second image row counts as
    # unchanged against the older frame, so line 3 keeps the second block's.
    lines = pane.lines()
    check(lines[:3] == ['*        *', '@ABCDEFGHI', 'SSSSSSSSSS'], 'the fourth frame: %r' % lines[:4])
    pane.type('w')
    check(pane.finish() == 0, 'the animation ends with status 0')
    check(pane.cursor_visible(), 'the cursor is visible after the run')


def test_keys_do_not_echo_and_step_one_frame_each(pane, binary):
    with open(os.path.join(pane.work, 'steps.txt'), 'wb') as f:
        f.write(b'0000000000\n\n9999999999\n\n5555555555\n')
    pane.start(binary + ' /K steps.txt')
    pane.wait_for(lambda s: s.split('\n')[1] == '@ABCDEFGHI', 'the first frame')
    pane.type('q')
    pane.wait_for(lambda s: s.split('\n')[1] == 'IIIIIIIIII', 'the second frame')
    check('q' not in pane.screen(), 'the key is not echoed')
    pane.wait_until_run_waits(binary, 'the pause of the second frame')
    check(pane.lines()[1] == 'IIIIIIIIII', 'the second frame waits for a key under /K')
    pane.key('Enter')
    check(pane.finish() == 0, 'the run ends with status 0')
    check(pane.lines()[1] == 'EFGHIEFGHI', 'the third frame: %r' % pane.lines()[1])


def test_keys_typed_before_the_run_starts_pass_its_pauses(pane, binary):
    with open(os.path.join(pane.work, 'four.txt'), 'wb') as f:
        f.write(FOUR_BLOCKS)
    # Typed while the shell still waits: the terminal holds the keys until
    # the run switches the keyboard to one key at a time, which keeps them.
    # The run starts when the gate, held open here, closes: once the keys
    # are seen echoed.
    gate = os.path.join(pane.work, 'gate')
    os.mkfifo(gate)
    holder = os.open(gate, os.O_RDWR)
    try:
        pane.start('cat gate > /dev/null; ' + binary + ' /K four.txt')
        pane.wait_until_run_waits('cat', 'the shell waiting at the gate')
        pane.type('xyz')
        pane.wait_for(lambda s: s.split('\n')[0] == 'xyz', 'the keys typed ahead echoed')
    finally:
        os.close(holder)
    pane.wait_for(lambda s: s.split('\n')[2] == 'SSSSSSSSSS', 'the frames the keys typed ahead pass')
    pane.wait_until_run_waits(binary, 'the keys typed ahead used up')
    check(pane.running(), 'the fourth frame waits for a key')
    pane.type('w')
    check(pane.finish() == 0, 'the animation ends with status 0')


def test_the_terminal_is_put_back_however_the_run_ends(pane, binary):
    with open(os.path.join(pane.work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE)
    with open(os.path.join(pane.work, 'bad.txt'), 'wb') as f:
        f.write(b'0000\n00x0\n')
    before = pane.terminal_mode()
    for command, status in (('map.txt', 0), ('bad.txt', 1), ('/Q map.txt', 1)):
        # The mode is read in the same subshell, before the shell could mend it.
        pane.start('(%s %s; echo $? > status; stty -g > stty.inside)' % (binary, command))
        if status == 0:
            pane.wait_for(lambda s: '@ABC' in s, 'the frame')
            pane.type('k')
        pane.finish()
        with open(os.path.join(pane.work, 'status')) as f:
            check(int(f.read()) == status, '%s ends with status %d' % (command, status))
        check(pane.cursor_visible(), 'the cursor is visible after %s' % command)
        check(pane.autowrap_on(), 'autowrap is on after %s' % command)
        with open(os.path.join(pane.work, 'stty.inside')) as f:
            check(f.read().strip() == before, 'the terminal mode is back after %s' % command)


def test_a_closed_pipe_on_the_screen_still_puts_the_keyboard_back(pane, binary):
    with open(os.path.join(pane.work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE + b'\n' + EXAMPLE.replace(b'1', b'3') + b'\n' + EXAMPLE)
    before = pane.terminal_mode()
    # The mode is read in the same subshell, before the shell could mend it.
    pane.start('(%s map.txt; stty -g > stty.inside) | head -c 3 > /dev/null' % binary)
    pane.wait_until_run_waits(binary)
    pane.type('k')
    pane.finish()
    with open(os.path.join(pane.work, 'stty.inside')) as f:
        check(f.read().strip() == before, 'the terminal mode is back after the pipe closed')


def test_a_break_at_the_pause_keeps_the_recording(pane, binary):
    with open(os.path.join(pane.work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE + b'\n' + EXAMPLE)
    before = pane.terminal_mode()
    pane.start(binary + ' /S map.txt')
    pane.wait_for(lambda s: '@ABC' in s, 'the first frame')
    pane.key('C-c')
    check(pane.finish_after_break() == 130, 'the shell sees an interrupted run')
    check(pane.cursor_visible(), 'the cursor is visible after the break')
    check(pane.terminal_mode() == before, 'the terminal mode is back after the break')
    with open(os.path.join(pane.work, 'map.rds'), 'rb') as f:
        recording = f.read()
    check(recording.startswith(b'\x1b[2J\x1b[>5h\x1b[1;1H *        *\r\n'), 'the recording holds the frame')
    check(recording.endswith(b'TUVWXYZ[]TVWXY0Z1[]TVWXY\r\n\x1b[5;1H@ABCDEFGHI@ABCDEFGHI@ABC\r\n\x1a'),
          'the recording ends with 0x1A after the frame: %r' % recording[-60:])


def test_a_stop_hands_the_terminal_back_until_the_run_goes_on(pane, binary):
    with open(os.path.join(pane.work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE + b'\n' + EXAMPLE)
    before = pane.terminal_mode()
    pane.type('clear; %s map.txt' % binary, enter=True)
    pane.wait_for(lambda s: '@ABC' in s, 'the first frame')
    pane.key('C-z')
    pane.wait_for(lambda s: 'Stopped' in s, 'the stop')
    check(pane.cursor_visible(), 'the cursor is visible while the run is stopped')
    check(pane.autowrap_on(), 'autowrap is on while the run is stopped')
    check(pane.terminal_mode() == before, 'the shell has its terminal mode while the run is stopped')
    pane.type('fg', enter=True)
    pane.wait_until_run_waits(binary, 'the run waiting for a key again')
    pane.wait_for(lambda s: not pane.cursor_visible(), 'the cursor hidden again when the run goes on')
    pane.type('k')
    deadline = time.time() + 10
    while pane.tmux('display-message', '-p', '#{pane_current_command}').strip() != 'bash':
        check(time.time() < deadline, 'the run ends after going on')
        time.sleep(0.05)
    pane.runs += 1
    pane.marker = '[run %d ended: ' % pane.runs
    pane.type(pane.echo_status(), enter=True)
    check(pane.finish() == 0, 'the run ends normally after going on')
    check(pane.terminal_mode() == before, 'the terminal mode is back at the end')


def test_a_kana_y_at_the_overwrite_prompt_proceeds(pane, binary):
    with open(os.path.join(pane.work, 'pic.txt'), 'wb') as f:
        f.write(EXAMPLE)
    with open(os.path.join(pane.work, 'pic.rds'), 'wb') as f:
        f.write(b'old\r\n\x1a')
    pane.start(binary + ' /P /S pic.txt')
    pane.wait_for(lambda s: 'pic.rds が存在します．上書きしてよろしいですか？(y/[n])' in s, 'the prompt')
    pane.type('ﾝ')
    check(pane.finish() == 0, 'the kana Y agrees')
    with open(os.path.join(pane.work, 'pic.rds'), 'rb') as f:
        check(f.read().startswith(b' *        *\r\n@ABC'), 'the recording is written anew')
    pane.start(binary + ' /P /S pic.txt')
    pane.wait_for(lambda s: '上書きしてよろしいですか' in s, 'the prompt')
    pane.type('ﾐ')
    check(pane.finish() == 1, 'the kana N declines')
    check('実行を中断しました．' in pane.screen(), 'the run says it stopped')


def test_a_hostile_recording_reaches_no_further_than_the_picture(pane, binary):
    # Applications may set tmux's paste buffers (the clipboard) here, as a
    # user's terminal may let them.
    pane.tmux('set-option', '-g', 'set-clipboard', 'on')
    title = pane.title()
    hostile = (b'\x1b[2J\x1b[>5h\x1b[1;1H *        *\r\n'
               b'\x1b]2;OWNED\x07\x1b]52;c;cm0gLXJmIH4K\x07\x1b[6n\x1b[c\x1b[>c'
               b'\x1b[2;1H@ABCDEFGHI@ABCDEFGHI@ABC\r\n'
               b'\x1b[1;1H\r\n\x1b[2;1HIIIIIIIIIIIIIIIIIIIIIIII\x1b]0;OWNED\x1b\\\r\n\x1b[A\x1b[>5l\r\n\x1a')
    with open(os.path.join(pane.work, 'hostile.rds'), 'wb') as f:
        f.write(hostile)
    pane.start(binary + ' /V hostile.rds')
    # Shown after the queries: tmux has answered them by now, if they reached it.
    pane.wait_for(lambda s: '@ABCDEFGHI@ABC' in s, 'the first frame')
    pane.wait_until_run_waits(binary, 'the pause of the first frame')
    pane.type('k')
    check(pane.finish() == 0, 'the playback ends with status 0')
    check(pane.lines()[1] == 'IIIIIIIIIIIIIIIIIIIIIIII', 'the picture is drawn: %r' % pane.lines()[:3])
    check(pane.title() == title, 'the title is unchanged: %r' % pane.title())
    check(pane.buffers() == '', 'no paste buffer was set: %r' % pane.buffers())
    # Whatever a query's answer would have typed waits at the prompt now.
    typed = pane.typed_at_prompt()
    check(typed.rstrip() == '$', 'nothing was typed at the shell: %r' % typed)


def test_a_name_cannot_send_the_terminal_a_sequence(pane, binary):
    title = pane.title()
    pane.start(binary + " /P $'x\\e]2;OWNED\\a.txt'")
    check(pane.finish() == 1, 'a missing file ends with status 1')
    check('x?]2;OWNED?.txt が見つかりません．' in pane.screen(), 'the name shows with "?": %s' % pane.screen())
    check(pane.title() == title, 'the title is unchanged: %r' % pane.title())


def test_another_signal_puts_the_terminal_back_too(pane, binary):
    with open(os.path.join(pane.work, 'map.txt'), 'wb') as f:
        f.write(EXAMPLE + b'\n' + EXAMPLE)
    before = pane.terminal_mode()
    # A break, then faults: a fault is not taken as a break, but the
    # terminal is put back before it ends the run all the same.
    for signal_number in (signal.SIGUSR1, signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE):
        name = signal.Signals(signal_number).name
        pane.start('(ulimit -c 0; %s map.txt; echo $? > status; stty -g > stty.inside)' % binary)
        pane.wait_for(lambda s: '@ABC' in s, 'the first frame')
        subshell = pane.run_pid()
        with open('/proc/%d/task/%d/children' % (subshell, subshell)) as f:
            os.kill(int(f.read().split()[0]), signal_number)
        pane.finish()
        with open(os.path.join(pane.work, 'status')) as f:
            check(int(f.read()) == 128 + signal_number, 'the run ends by %s' % name)
        check(pane.cursor_visible(), 'the cursor is visible after %s' % name)
        check(pane.autowrap_on(), 'autowrap is on after %s' % name)
        with open(os.path.join(pane.work, 'stty.inside')) as f:
            check(f.read().strip() == before, 'the terminal mode is back after %s' % name)


def test_breaks_end_a_run_that_reads_the_keyboard_as_its_map(pane, binary):
    keyboard = os.path.relpath('/dev/stdin', pane.work)
    before = pane.terminal_mode()
    for keys, status in (('C-c', 130), ('C-\\', 131)):
        # The subshell catches the break itself, so that it goes on to say
        # what became of the run.
        pane.start("(trap 'true' INT QUIT; %s %s; echo $? > status; stty -g > stty.inside)" % (binary, keyboard))
        pane.wait_until_run_waits(binary)
        pane.key(keys)
        pane.finish()
        with open(os.path.join(pane.work, 'status')) as f:
            check(int(f.read()) == status, '%s ends the run with %d' % (keys, status))
        with open(os.path.join(pane.work, 'stty.inside')) as f:
            check(f.read().strip() == before, 'the terminal mode is back after %s' % keys)
    # A stop hands the terminal back while the read waits; the run goes on.
    pane.type('clear; %s %s' % (binary, keyboard), enter=True)
    pane.wait_until_run_waits(binary)
    pane.key('C-z')
    pane.wait_for(lambda s: 'Stopped' in s, 'the stop')
    check(pane.terminal_mode() == before, 'the shell has its terminal mode while the run is stopped')
    pane.type('fg', enter=True)
    pane.wait_until_run_waits(binary, 'the read waiting again after going on')
    pane.key('C-c')
    check(pane.finish_after_break() == 130, 'after going on, Ctrl-C ends the run')


def test_rows_typed_at_the_keyboards_own_terminal_are_rows(pane, binary):
    # As the shell reads a line: the keys are shown, Enter ends a row and
    # the end-of-input key ends the map; the key pauses still take one key.
    rows = EXAMPLE.decode().split('\n')[:2]
    listing = [' *        *', '@ABCDEFGHI@ABCDEFGHI@ABC', 'JKLMNOPQSJKLMNOP0QSJKLMN']
    before = pane.terminal_mode()
    pane.start('%s /P /dev/tty' % binary)
    pane.wait_until_run_waits(binary)
    for row in rows:
        pane.type(row, enter=True)
        pane.wait_for(lambda s: row in s, 'the typed row %s shown' % row)
    pane.key('C-d')
    check(pane.finish() == 0, 'the end of input ends the listing with status 0')
    shown = [line.rstrip() for line in pane.lines()]
    check(all(line in shown for line in listing), 'the listing of the typed rows: %s' % pane.screen())
    check(pane.terminal_mode() == before, 'the terminal mode is back after the run')
    pane.start(binary + ' /dev/tty')
    pane.wait_until_run_waits(binary)
    for row in rows + ['']:
        pane.type(row, enter=True)
    pane.wait_for(lambda s: all(line in s for line in listing), 'the typed block drawn as a frame')
    pane.type('x')
    # Typed at the pause, the end-of-input key would be a byte of the map.
    pane.wait_for(lambda s: pane.reads_lines(), 'the keyboard read by lines again after the pause')
    pane.key('C-d')
    check(pane.finish() == 0, 'the animation ends with status 0')
    check(pane.terminal_mode() == before, 'the terminal mode is back after the animation')


def test_an_animation_on_a_terminal_can_be_seen(pane, binary):
    # Eight frames, each with a row of its own: every frame after the first
    # stands for at least 100 ms, so most are seen from outside.
    rows = [b'%d' % d * 10 for d in range(8)]
    write(pane, 'eight.txt', b'\n'.join(b'0000000000\n' + row + b'\n' for row in rows))
    pane.start(binary + ' eight.txt')
    pane.wait_for(lambda s: s.split('\n')[1] == '@ABCDEFGHI', 'the first frame')
    pane.type('k')
    started = time.monotonic()
    seen = set()
    while pane.running() and time.monotonic() - started < 10:
        seen.add(pane.lines()[2])
        time.sleep(0.01)
    took = time.monotonic() - started
    check(pane.finish() == 0, 'the animation ends with status 0')
    check(took >= 0.65, 'seven frames stand 100 ms each: %.2f s' % took)
    check(len(seen) >= 5, 'the frames are seen one after another: %r' % sorted(seen))


def test_a_frame_from_a_slow_source_is_shown_when_complete(pane, binary):
    fifo = os.path.join(pane.work, 'map')
    os.mkfifo(fifo)
    pane.start(binary + ' map')
    writer = os.open(fifo, os.O_WRONLY)
    try:
        os.write(writer, b'0000000000\n\n9999999999\n\n')
        pane.wait_for(lambda s: s.split('\n')[1] == '@ABCDEFGHI', 'the first frame')
        pane.type('k')
        # The second block is complete, the source still open: it is shown.
        pane.wait_for(lambda s: s.split('\n')[1] == 'IIIIIIIIII', 'the second frame while the source waits')
    finally:
        os.close(writer)
    check(pane.finish() == 0, 'the run ends with status 0 when the source does')


def small_terminal_map():
    big = b''.join(b'0' * 125 + b'\n' for _ in range(39))
    return big + b'\n' + big.replace(b'0' * 125, b'9' * 125, 1)


def test_a_picture_larger_than_the_terminal_is_cut_and_drawn_again_when_it_grows(pane, binary):
    write(pane, 'big.txt', small_terminal_map())
    pane.start(binary + ' big.txt')
    screen = pane.wait_for(lambda s: 'この絵には 125 桁 41 行の端末が必要です' in s, 'the size needed')
    pane.type('k')
    pane.wait_for(lambda s: s.split('\n')[1] == zeros_row(1, 80), 'the first frame, cut')
    lines = pane.lines()
    check(lines[0] == ' ' * 51 + '*        *', 'the guide row stays on line 1: %r' % lines[0])
    for line in range(1, 24):
        check(lines[line] == zeros_row(line, 80), 'line %d holds row %d cut at 80: %r' % (line + 1, line, lines[line]))
    # Larger now: the frame is drawn again whole.
    pane.resize(130, 45)
    pane.wait_for(lambda s: len(s.split('\n')) > 40 and s.split('\n')[39] == zeros_row(39, 125),
                  'the frame drawn again whole')
    lines = pane.lines()
    check(all(lines[line] == zeros_row(line, 125) for line in range(1, 40)), 'every row whole after the resize')
    pane.type('k')
    check(pane.finish() == 0, 'the run ends with status 0')
    check(pane.lines()[1] == 'I' * 125, 'the second frame is drawn: %r' % pane.lines()[1][:20])


def test_a_small_terminal_never_scrolls(pane, binary):
    write(pane, 'big.txt', small_terminal_map())
    pane.start(binary + ' /K big.txt')
    pane.wait_for(lambda s: 'この絵には' in s, 'the size needed')
    pane.type('k')
    pane.wait_for(lambda s: s.split('\n')[1] == zeros_row(1, 80), 'the first frame, cut')
    pane.type('k')
    # The second frame rewrites row 1, on line 2, and line 1 keeps the guide
    # row: the line feeds of the rows below the terminal did not scroll it.
    pane.wait_for(lambda s: s.split('\n')[1] == 'I' * 80, 'the second frame')
    lines = pane.lines()
    check(lines[0] == ' ' * 51 + '*        *', 'the guide row is still on line 1: %r' % lines[0])
    check(lines[23] == zeros_row(23, 80), 'line 24 holds row 23: %r' % lines[23])
    pane.key('Enter')
    check(pane.finish() == 0, 'the run ends with status 0')


def test_a_stop_and_fg_draw_the_frame_again(pane, binary):
    write(pane, 'four.txt', FOUR_BLOCKS)
    pane.type('clear; %s /K four.txt' % binary, enter=True)
    pane.wait_for(lambda s: s.split('\n')[:3] == ['*        *', '@ABCDEFGHI', 'JKLMNOPQRS'], 'the first frame')
    pane.key('C-z')
    pane.wait_for(lambda s: 'Stopped' in s, 'the stop')
    pane.type('clear', enter=True)
    pane.wait_for(lambda s: '@ABCDEFGHI' not in s, 'the screen cleared')
    pane.type('fg', enter=True)
    pane.wait_for(lambda s: s.split('\n')[:3] == ['*        *', '@ABCDEFGHI', 'JKLMNOPQRS'], 'the frame drawn again')


def test_a_break_at_a_later_pause_leaves_the_prompt_below_the_picture(pane, binary):
    write(pane, 'four.txt', FOUR_BLOCKS)
    pane.start(binary + ' /K four.txt')
    pane.wait_for(lambda s: '@ABCDEFGHI' in s, 'the first frame')
    pane.type('x')
    pane.wait_for(lambda s: s.split('\n')[2] == 'SSSSSSSSSS', 'the second frame')
    # The third frame looks as the second: the run is seen to take the key.
    reads = pane.reads(binary)
    pane.type('y')
    pane.wait_until_run_waits(binary, 'the pause of the third frame', reads_past=reads)
    pane.key('C-c')
    check(pane.finish_after_break() == 130, 'the break ends the run')
    lines = pane.lines()
    check(lines[:3] == ['*        *', '@ABCDEFGHI', 'SSSSSSSSSS'], 'the picture is whole: %r' % lines[:4])


def test_an_arrow_key_steps_one_frame(pane, binary):
    write(pane, 'steps.txt', b'0000000000\n\n9999999999\n\n5555555555\n\n1111111111\n')
    pane.start(binary + ' /K steps.txt')
    pane.wait_for(lambda s: s.split('\n')[1] == '@ABCDEFGHI', 'the first frame')
    pane.key('Right')
    pane.wait_for(lambda s: s.split('\n')[1] == 'IIIIIIIIII', 'the second frame')
    pane.wait_until_run_waits(binary, 'the pause of the second frame')
    check(pane.lines()[1] == 'IIIIIIIIII' and pane.running(), 'one key, one frame: %r' % pane.lines()[1])
    pane.key('F5')
    pane.wait_for(lambda s: s.split('\n')[1] == 'EFGHIEFGHI', 'the third frame')
    pane.key('Enter')
    check(pane.finish() == 0, 'the run ends with status 0')


def test_keys_typed_during_a_playback_do_not_reach_the_shell(pane, binary):
    write(pane, 'steps.txt', b'0000000000\n\n9999999999\n\n5555555555\n')
    pane.start(binary + ' /S steps.txt')
    pane.wait_for(lambda s: '@ABCDEFGHI' in s, 'the frame to record')
    pane.type('k')
    check(pane.finish() == 0, 'the recording is made')
    pane.start(binary + ' /V1 steps.rds')
    pane.wait_for(lambda s: s.split('\n')[1] == '@ABCDEFGHI', 'the first frame')
    pane.type('k')
    pane.type('echo LEAKED')
    check(pane.finish() == 0, 'the playback ends with status 0')
    typed = pane.typed_at_prompt()
    check(typed.rstrip() == '$', 'the shell got none of the keys: %r' % typed)


def test_moves_beyond_any_terminal_stop_at_the_views_edge(pane, binary):
    # Moves forward that add up to more columns than an int holds, then text
    # or tabs: the cursor stops at the view's last column, 160, and what
    # follows goes there.
    far = b'\x1b[2J\x1b[>5h\x1b[1;1H' + b'\x1b[99999C' * 21475 + b'\x1b[5100C'
    for name, text, kept in (('colwrap.rds', b'A' * 100, 'A'), ('tabs.rds', b'\t' * 1000 + b'B', 'B')):
        write(pane, name, far + text + b'\r\n\x1b[>5l\r\n\x1a')
        pane.start(binary + ' /V ' + name)
        check(pane.finish() == 0, '%s plays to its end' % name)
        line = pane.lines()[0]
        check(line == ' ' * 159 + kept, '%s: line 1 holds %r at column 160: %r' % (name, kept, line.strip()))


def test_a_cursor_shown_in_the_middle_keeps_the_picture_cut(pane, binary):
    rows = [b'\x1b[%d;1Hrow%02d\r\n' % (i, i) for i in range(1, 31)]
    write(pane, 'shown.rds', b'\x1b[2J\x1b[>5h' + b''.join(rows[:5]) + b'\x1b[>5l' + b''.join(rows[5:])
          + b'\x1b[1;1H\r\n\x1b[2;1Hagain\r\n\x1b[A\x1b[>5l\r\n\x1a')
    pane.start(binary + ' /V shown.rds')
    # At the first frame's pause: what the terminal holds of its 30 rows,
    # or, scrolled, its last.
    pane.wait_for(lambda s: 'row10' in s or 'row30' in s, 'the first frame')
    lines = pane.lines()
    check(lines[:10] == ['row%02d' % i for i in range(1, 11)], 'rows 1 to 10, nothing scrolled: %r' % lines)
    pane.type('k')
    check(pane.finish() == 0, 'the playback ends with status 0')


def test_the_size_message_reads_whole_in_a_narrow_terminal(pane, binary):
    write(pane, 'wide.txt', b''.join(b'0' * 64 + b'\n' for _ in range(10)))
    english = ' This picture needs a terminal of 64 columns and 12 lines. Make the terminal larger, or press any key.'
    japanese = ' この絵には 64 桁 12 行の端末が必要です． 端末を広げるか，何かキーを押して下さい．'
    for width in (50, 40, 30):
        # A pane of its own: a resized one may not have told its terminal yet.
        narrow = pane if width == 50 else Pane(pane.work, width, 10)
        try:
            for locale, message in (('en_US.UTF-8', english), ('ja_JP.UTF-8', japanese)):
                narrow.start(in_locale(locale, binary + ' wide.txt'))
                words = message.replace(' ', '')
                screen = narrow.wait_for(lambda s: words in s.replace('\n', '').replace(' ', ''),
                                         'the whole message in %d columns (%s)' % (width, locale))
                lines = [line.rstrip() for line in screen.split('\n') if line.strip()]
                where = '%s in %d columns: %r' % (locale, width, lines)
                check(all(line.startswith(' ') for line in lines), 'every line begins as the first: ' + where)
                if locale.startswith('en'):
                    check(' ' + ' '.join(line.strip() for line in lines) == message, 'no word is cut: ' + where)
                else:
                    check(not any(line.strip()[0] in '．，' for line in lines), 'no line begins with a mark: ' + where)
                narrow.type('k')
                narrow.wait_for(lambda s: '@ABC' in s, 'the frame, cut')
                narrow.type('k')
                check(narrow.finish() == 0, 'the run ends with status 0')
        finally:
            if narrow is not pane:
                narrow.close()


LOCALES = []  # a folder of the locales made for the tests, once


def in_locale(locale, command):
    """The command in a locale: en_US.UTF-8 and ja_JP.UTF-8 are made for the
    tests (from Debian's locales sources) in a folder of their own."""
    if not LOCALES:
        folder = tempfile.mkdtemp(prefix='kiroman-locales-')
        for name, source in (('en_US.UTF-8', 'en_US'), ('ja_JP.UTF-8', 'ja_JP')):
            subprocess.run(['localedef', '-i', source, '-f', 'UTF-8', os.path.join(folder, name)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            check(os.path.isdir(os.path.join(folder, name)),
                  'the locale %s can be made (Debian package locales)' % name)
        LOCALES.append(folder)
    return 'env -u LC_ALL -u LANGUAGE LOCPATH=%s LANG=%s %s' % (LOCALES[0], locale, command)


def test_an_english_locale_gets_english_messages(pane, binary):
    pane.start(in_locale('en_US.UTF-8', binary))
    check(pane.finish() == 1, 'the usage text ends with status 1')
    screen = pane.screen()
    for text in ('KIROMAN Ver.1.00 : makes and shows character stereograms (RDS)',
                 'Usage: KIROMAN [/K][/P][/S][/V[1-9]] <file name>',
                 '        /V     : play an RDS recording (speed 1 to 9)'):
        check(text in screen, 'the English usage shows %r:\n%s' % (text, screen))
    write(pane, 'bad.txt', EXAMPLE + b'\n0000\n0000\n1a1\n')
    pane.start(in_locale('en_US.UTF-8', binary + ' /P bad.txt'))
    pane.finish()
    pane.start(in_locale('en_US.UTF-8', binary + ' bad.txt < /dev/null'))
    check(pane.finish() == 1, 'the data error ends with status 1')
    check('Frame 2, row 3, column 2 of the depth map is wrong.' in pane.screen(), 'the data error: %s' % pane.screen())
    check('The run was stopped.' in pane.screen(), 'the run says it stopped')
    write(pane, 'pic.txt', EXAMPLE)
    write(pane, 'pic.rds', b'old\r\n\x1a')
    for key, status in (('y', 0), ('n', 1)):
        pane.start(in_locale('en_US.UTF-8', binary + ' /P /S pic.txt'))
        pane.wait_for(lambda s: 'pic.rds exists. Overwrite it? (y/[n])' in s, 'the English question')
        pane.type(key)
        check(pane.finish() == status, '%r answers the question with status %d' % (key, status))
    check('The run was stopped.' in pane.screen(), 'n stops the run')


def test_japanese_and_c_locales_keep_the_japanese_messages(pane, binary):
    for locale in ('ja_JP.UTF-8', 'C.UTF-8'):
        pane.start(in_locale(locale, binary))
        check(pane.finish() == 1, 'the usage text ends with status 1')
        check('KIROMAN Ver.1.00 : キャラクタＲＤＳの作成と表示' in pane.screen(), '%s: Japanese' % locale)


def test_without_its_catalog_the_tool_speaks_japanese(pane, binary):
    alone = os.path.join(pane.work, 'alone')
    os.mkdir(alone)
    shutil.copy(binary, alone)
    pane.start(in_locale('en_US.UTF-8', os.path.join(alone, os.path.basename(binary))))
    check(pane.finish() == 1, 'the usage text ends with status 1')
    check('KIROMAN Ver.1.00 : キャラクタＲＤＳの作成と表示' in pane.screen(), 'Japanese, not nothing: %s' % pane.screen())


# The tests by group, each group one entry of ctest.
GROUPS = {
    'drawing': [
        test_usage_is_readable_japanese,
        test_frames_stand_at_their_lines_and_only_changes_are_drawn,
        test_a_hostile_recording_reaches_no_further_than_the_picture,
        test_a_name_cannot_send_the_terminal_a_sequence,
        test_an_animation_on_a_terminal_can_be_seen,
        test_a_frame_from_a_slow_source_is_shown_when_complete,
        test_moves_beyond_any_terminal_stop_at_the_views_edge,
        test_a_cursor_shown_in_the_middle_keeps_the_picture_cut],
    'keys': [
        test_keys_do_not_echo_and_step_one_frame_each,
        test_keys_typed_before_the_run_starts_pass_its_pauses,
        test_a_kana_y_at_the_overwrite_prompt_proceeds,
        test_rows_typed_at_the_keyboards_own_terminal_are_rows,
        test_an_arrow_key_steps_one_frame,
        test_keys_typed_during_a_playback_do_not_reach_the_shell],
    'ends': [
        test_the_terminal_is_put_back_however_the_run_ends,
        test_a_closed_pipe_on_the_screen_still_puts_the_keyboard_back,
        test_a_break_at_the_pause_keeps_the_recording,
        test_a_stop_hands_the_terminal_back_until_the_run_goes_on,
        test_another_signal_puts_the_terminal_back_too,
        test_breaks_end_a_run_that_reads_the_keyboard_as_its_map,
        test_a_stop_and_fg_draw_the_frame_again,
        test_a_break_at_a_later_pause_leaves_the_prompt_below_the_picture],
    'sizes': [
        test_a_picture_larger_than_the_terminal_is_cut_and_drawn_again_when_it_grows,
        test_a_small_terminal_never_scrolls,
        test_the_size_message_reads_whole_in_a_narrow_terminal],
    'locales': [
        test_an_english_locale_gets_english_messages,
        test_japanese_and_c_locales_keep_the_japanese_messages,
        test_without_its_catalog_the_tool_speaks_japanese],
}
TESTS = [test for tests in GROUPS.values() for test in tests]
# Tests that want a terminal of another size than the others.
SIZES = {test_a_picture_larger_than_the_terminal_is_cut_and_drawn_again_when_it_grows: (80, 24),
         test_a_small_terminal_never_scrolls: (80, 24),
         test_moves_beyond_any_terminal_stop_at_the_views_edge: (170, 10),
         test_a_cursor_shown_in_the_middle_keeps_the_picture_cut: (40, 10),
         test_the_size_message_reads_whole_in_a_narrow_terminal: (50, 10)}


def main():
    if sys.argv[1:] == ['--groups']:
        print('\n'.join(GROUPS))
        sys.exit(0)
    group = sys.argv[2][len('--group='):] if len(sys.argv) == 3 and sys.argv[2].startswith('--group=') else None
    if len(sys.argv) not in (2, 3) or len(sys.argv) == 3 and group not in GROUPS:
        sys.exit(__doc__)
    if not shutil.which('tmux'):
        sys.exit('tmux is needed for the terminal tests (Debian package tmux)')
    binary = os.path.abspath(sys.argv[1])
    passed = failed = 0
    for test in GROUPS[group] if group else TESTS:
        with tempfile.TemporaryDirectory(prefix='kiroman-tmux-') as work:
            pane = Pane(work, *SIZES.get(test, (WIDTH, HEIGHT)))
            try:
                test(pane, binary)
                passed += 1
            except AssertionError as problem:
                failed += 1
                print('FAIL %s: %s' % (test.__name__, problem))
            finally:
                pane.close()
    for folder in LOCALES:
        shutil.rmtree(folder)
    print('%d passed, %d failed' % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
