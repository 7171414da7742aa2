"""Reading what a run shows on a pseudo-terminal."""
import fcntl
import os
import select
import struct
import termios
import time


def open_terminal(columns, lines):
    """A pseudo-terminal of the size: (master, slave)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', lines, columns, 0, 0))
    return master, slave


def read_to_end(master, deadline):
    """Everything written to the terminal until the run has closed it (the
    read then fails with EIO) or the deadline (time.monotonic()) passes: a
    run that keeps it open cannot hang the test."""
    got = b''
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got
