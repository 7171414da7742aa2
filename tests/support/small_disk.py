"""A small disk to fill: a tmpfs of a given size, mounted where a test asks."""
import os
import subprocess


def mount_small_disk(disk, size):
    """A tmpfs of the size, or why there is none (then the test is not run,
    except under CI, where it must be)."""
    why = None
    if os.geteuid() != 0:
        why = 'mounting a tmpfs needs root'
    else:
        done = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=%s' % size, 'tmpfs', disk],
                              stderr=subprocess.PIPE)
        if done.returncode != 0:
            why = 'mount failed: %s' % done.stderr.decode(errors='replace').strip()
    if why and os.environ.get('CI') == 'true':
        raise AssertionError('a small tmpfs is needed under CI: %s' % why)
    return why


def unmount_small_disk(disk):
    if subprocess.run(['umount', disk]).returncode != 0:
        subprocess.run(['umount', '-l', disk])
