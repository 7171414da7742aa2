"""Runs a command as the user nobody, wherever the build sits.

A clone may sit in a folder only its owner may enter (a home of mode 0700):
nobody could not start a binary of its build there. The binary is copied,
with the message catalog the build keeps beside it, into a folder of its own
that anyone may enter, and run from there.
"""
import os
import shutil
import tempfile

NOBODY = 65534


def as_nobody():
    """A preexec_fn: the process becomes nobody, with no group of root's."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def copy_for_nobody(binary, into):
    """The path of a copy of binary that nobody may run, made in a new folder
    under into (which the caller removes); the catalog folder beside it
    (locale/) comes along."""
    folder = tempfile.mkdtemp(prefix='for-nobody-', dir=into)
    os.chmod(into, 0o755)
    os.chmod(folder, 0o755)
    copy = os.path.join(folder, os.path.basename(binary))
    shutil.copy2(binary, copy)
    os.chmod(copy, 0o755)
    catalog = os.path.join(os.path.dirname(binary), 'locale')
    if os.path.isdir(catalog):
        shutil.copytree(catalog, os.path.join(folder, 'locale'))
        for root, dirs, files in os.walk(os.path.join(folder, 'locale')):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)
    return copy
