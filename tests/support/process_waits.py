"""Where a process sleeps, from /proc: a test that is to act while a run
waits acts once the run is seen to wait there, not after some time.
"""
import os
import platform

# The calls as /proc/PID/syscall numbers them while a process sleeps in one.
CALLS = {
    'x86_64': {'read': {'0'}, 'write': {'1'}, 'open': {'2', '257'}, 'poll': {'7', '23', '270', '271'}},
    'aarch64': {'read': {'63'}, 'write': {'64'}, 'open': {'56'}, 'poll': {'72', '73'}},
}.get(platform.machine())


def state(pid):
    """The process's state letter (S sleeping, T stopped, Z ended, ...)."""
    with open('/proc/%d/stat' % pid) as f:
        return f.read().rsplit(')', 1)[1].split()[0]


def sleeps_in(pid, *calls):
    """Whether the process sleeps in one of the calls (read, write, open,
    poll); where their numbers are not known here, whether it sleeps at all."""
    try:
        if state(pid) != 'S':
            return False
        if CALLS is None:
            return True
        with open('/proc/%d/syscall' % pid) as f:
            call = f.read().split()
    except OSError:
        return False
    return bool(call) and any(call[0] in CALLS[c] for c in calls)


def holds_open(pid, path):
    """Whether the process has the file open."""
    wanted = os.path.realpath(path)
    try:
        fds = os.listdir('/proc/%d/fd' % pid)
    except OSError:
        return False
    for fd in fds:
        try:
            if os.readlink('/proc/%d/fd/%s' % (pid, fd)) == wanted:
                return True
        except OSError:
            continue
    return False
