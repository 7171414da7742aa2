"""The real clients of a terminal's bytes, each on a pseudo-terminal of its
own: kiroman /V drawing on one (so its bytes are exactly what a terminal
gets), and asciinema cat and play, which insist on a terminal to read keys
from.
"""
import codecs
import fcntl
import os
import select
import struct
import subprocess
import termios
import threading
import time
import tty

ENV = dict(os.environ, LANG='C.UTF-8', LC_ALL='C.UTF-8', PYTHONIOENCODING='utf-8')
# Larger than any picture kiroman draws, with a margin: nothing is cut and
# nothing scrolls.
COLUMNS, LINES = 200, 60


def open_terminal(columns=COLUMNS, lines=LINES):
    """A pseudo-terminal that passes bytes as they are written (no CR put
    before a LF), of the given size: (master, slave)."""
    master, slave = os.openpty()
    tty.setraw(slave)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', lines, columns, 0, 0))
    return master, slave


class Drain(threading.Thread):
    """Reads everything a terminal is sent, as it comes."""

    def __init__(self, master):
        super().__init__(daemon=True)
        self.master = master
        self.data = b''
        self.lock = threading.Lock()
        self.start()

    def run(self):
        while True:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def bytes(self):
        with self.lock:
            return self.data


def controlling_terminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def asciinema(args, home):
    """What `asciinema ARGS` writes, its keyboard a terminal of its own, or
    raises with its error."""
    master, slave = open_terminal()
    try:
        done = subprocess.run(['asciinema'] + args, stdin=slave, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, preexec_fn=controlling_terminal, timeout=120,
                              env=dict(ENV, HOME=home, ASCIINEMA_CONFIG_HOME=home))
    finally:
        os.close(slave)
        os.close(master)
    if done.returncode != 0:
        raise AssertionError('asciinema %s failed: %s' % (args[0], done.stderr.decode(errors='replace')))
    return done.stdout


def asciinema_cat(cast_path, home):
    return asciinema(['cat', cast_path], home)


def asciinema_play(cast_path, home, speed):
    return asciinema(['play', '-s', str(speed), cast_path], home)


def wait_until(ready, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if ready():
            return True
        time.sleep(0.01)
    return ready()


# How long a run that should be waiting for a key is watched for bytes it
# should not send: a run that goes on sends them well within it.
QUIET = 0.25


def shown(raw, final=True):
    """Bytes as a UTF-8 terminal reads them: what is no UTF-8 a U+FFFD, and
    a character not yet finished held back unless the bytes are final."""
    return codecs.getincrementaldecoder('utf-8')('replace').decode(raw, final)


def play_step_by_step(kiroman, recording, parts, cwd):
    """kiroman /V /K plays the recording on a terminal, one key given at a
    time. parts are the text expected between its pauses: before each key,
    the terminal must have got exactly the parts so far and nothing more
    (so the run waits there), as a UTF-8 terminal reads them. Returns everything
    the terminal got, and kiroman's status and error output."""
    master, slave = open_terminal()
    keyboard_read, keyboard = os.pipe()
    run = subprocess.Popen(kiroman + ['/V', '/K', recording], stdin=keyboard_read, stdout=slave,
                           stderr=subprocess.PIPE, cwd=cwd, env=ENV)
    os.close(keyboard_read)
    os.close(slave)
    drain = Drain(master)
    problems = []
    try:
        expected = ''
        for number, part in enumerate(parts[:-1]):
            expected += part
            wait_until(lambda: len(shown(drain.bytes(), False)) >= len(expected) or run.poll() is not None)
            time.sleep(QUIET)
            got = shown(drain.bytes(), False)
            if got != expected or run.poll() is not None:
                problems.append('at pause %d the terminal got %r\n    expected %r (%s)'
                                % (number + 1, got[-300:], expected[-300:],
                                   'the run had ended' if run.poll() is not None else 'the run waits'))
                break
            os.write(keyboard, b'x')
        os.close(keyboard)
        keyboard = None
        _, error = run.communicate(timeout=60)
        # The terminal is read to its end: the run has closed it.
        drain.join(timeout=10)
        return drain.bytes(), run.returncode, error, problems
    finally:
        if keyboard is not None:
            os.close(keyboard)
        if run.poll() is None:
            run.kill()
            run.wait()
        os.close(master)
