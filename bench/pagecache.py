"""The two states of the page cache that the benchmark reads its files in:
cached (the file wholly in the page cache, as after it was written or read)
and read back (its pages dropped ahead of the run, so that the run reads it
from disk as a user's saved file is read).

Pages are dropped file by file, fsync and then POSIX_FADV_DONTNEED: it works
without root and leaves the rest of a shared machine's cache alone (writing
to /proc/sys/vm/drop_caches drops the whole machine's, and in a container
may be accepted and do nothing). fincore (util-linux) checks that no page
stays.
"""
import os
import subprocess

CACHED, DISK = 'cached', 'read back'


def resident_bytes(path):
    """The bytes of path in the page cache, as fincore counts them."""
    done = subprocess.run(['fincore', '--bytes', '--noheadings', '--raw', '--output', 'RES', path],
                          stdout=subprocess.PIPE, check=True)
    return int(done.stdout.split()[0])


def drop_pages(path):
    """Drops the file's pages from the page cache; ends the run when more
    than a hundredth stays, since a figure would then not be of the state
    it names."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)  # dirty pages are not dropped: written back first
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)
    left = resident_bytes(path)
    if left > os.path.getsize(path) // 100:
        raise SystemExit('%s keeps %d bytes in the page cache after POSIX_FADV_DONTNEED' % (path, left))


class Cached:
    """Before a run in the cached state: the file wholly in the page cache,
    read into it again (not timed) if the machine has pushed some out, and
    counted in warmed so that a table can say so."""
    warmed = 0

    def __init__(self, path):
        self.path = path

    def __call__(self):
        if resident_bytes(self.path) < os.path.getsize(self.path):
            Cached.warmed += 1
            with open(self.path, 'rb') as f:
                while f.read(1 << 20):
                    pass


def ready(state, path):
    """The hook, called ahead of a run and not timed, that puts path in the
    state."""
    if state == CACHED:
        return Cached(path)
    return lambda: drop_pages(path)
