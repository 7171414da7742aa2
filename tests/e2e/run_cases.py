#!/usr/bin/env python3
"""Runs the kiroman binary on every case of cases.py and compares the exact
bytes of standard output, the exit status and the files left behind.

    run_cases.py BINARY [NAME-SUBSTRING | --group=GROUP ...]
    run_cases.py --groups

A runner for another build (another platform, a wrapper such as an emulator)
passes its own command as BINARY; KIROMAN_RUNNER, when set, is put in front.

A Windows binary (BINARY ends in .exe) runs under Wine, headless, in a
Wine prefix of its own on a Japanese system (code page 932); KIROMAN_RUNNER
then names the Wine loader (by default wine64 or wine, wherever found). Its
cases are laid out as that system sees them: a backslash in a name separates
directories, and a name given as bytes is code page 932 text.
"""
import contextlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import CASES  # noqa: E402


def show(data, limit=2000):
    text = repr(data)
    return text if len(text) <= limit else text[:limit] + '...'


SHIFT_JIS_LOCALE = 'ja_JP.SJIS'


def make_shift_jis_locale(folder):
    """A Shift JIS locale made for the run (localedef, Debian package
    locales), where a case's names are code page 932."""
    # Shift JIS is not ASCII compatible, localedef says, and exits 1 having
    # made the locale.
    subprocess.run(['localedef', '-i', 'ja_JP', '-f', 'SHIFT_JIS', os.path.join(folder, SHIFT_JIS_LOCALE)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.isdir(os.path.join(folder, SHIFT_JIS_LOCALE)):
        sys.exit('the locale %s cannot be made (localedef, Debian package locales)' % SHIFT_JIS_LOCALE)


class Posix:
    """Names are bytes to the file system, taken as they are; the system
    reads them as code page 932 text where a case says so (under a Shift JIS
    locale made in locales), and byte by byte where it says 'bytes' (under
    C.UTF-8, whatever the caller's locale)."""
    env = None

    def __init__(self, locales=None):
        self.locales = locales
        self.shift_jis_made = False

    def env_for(self, case):
        names = case.get('names')
        if names is None:
            return self.env
        env = {k: v for k, v in (self.env or os.environ).items()
               if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')}
        if names == 'bytes':
            return dict(env, LC_ALL='C.UTF-8')
        if not self.shift_jis_made:
            make_shift_jis_locale(self.locales)
            self.shift_jis_made = True
        return dict(env, LC_ALL=SHIFT_JIS_LOCALE, LOCPATH=self.locales)

    @staticmethod
    def path(work, name):
        return os.path.join(work, os.fsencode(name))

    @staticmethod
    def arg(arg):
        return arg

    @staticmethod
    def absolute(work):
        return os.fsdecode(work)

    @staticmethod
    def cannot_hold(case, work):
        return None


def companion_environment():
    """Where a companion command's table runs on Linux: under C.UTF-8,
    whatever the caller's locale, so that its messages are Japanese in UTF-8
    (tests/messages/run_locale_table.py runs it in the other locales)."""
    env = {k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')}
    env['LC_ALL'] = 'C.UTF-8'
    return env


def as_companion_writes(expected):
    """A companion's text as a table gives it (code page 932, as Windows
    writes it) as it reaches a file or a pipe under C.UTF-8."""
    return expected.decode('cp932').encode('utf-8')


WINE_HIDES_DANGLING_LINKS = 'Wine hides a dangling symbolic link'
WINDOWS_NAMES_ARE_CP932 = 'Windows reads every name in code page 932'


class Wine:
    """A Japanese Windows under Wine: the program's names are code page 932
    bytes, which Wine shows to Linux as UTF-8; a backslash separates
    directories; a file name ends as Windows stores it."""

    def __init__(self, env):
        self.env = env

    def env_for(self, case):
        return self.env

    @staticmethod
    def windows_name(name):
        return name.decode('cp932') if isinstance(name, bytes) else name

    def path(self, work, name):
        # Windows keeps no dots or spaces at the end of a name: "pic." is "pic".
        parts = [p if p in ('.', '..') else p.rstrip('. ') for p in self.windows_name(name).split('\\')]
        return os.path.join(work, *[os.fsencode(p) for p in parts])

    def arg(self, arg):
        # Wine hands the program its arguments in the system's code page.
        return self.windows_name(arg)

    @staticmethod
    def absolute(work):
        # Rooted in the current drive, which Wine maps to the Linux root.
        return os.fsdecode(work)

    def cannot_hold(self, case, work):
        if case.get('posix_only'):
            return case['posix_only']
        if case.get('names') == 'bytes':
            return WINDOWS_NAMES_ARE_CP932
        # Wine shows a Unix symbolic link as what it points to, and one that
        # points nowhere as no file at all; Windows lists the link itself.
        for name in case.get('links', {}):
            path = self.path(work, name)
            if os.path.islink(path) and not os.path.exists(path):
                return WINE_HIDES_DANGLING_LINKS
        return None


def wine_loader():
    runner = os.environ.get('KIROMAN_RUNNER')
    if runner:
        return shlex.split(runner)
    for candidate in (shutil.which('wine64'), '/usr/lib/wine/wine64', shutil.which('wine')):
        if candidate and os.access(candidate, os.X_OK):
            return [candidate]
    sys.exit('no Wine loader found (wine64 or wine; or set KIROMAN_RUNNER)')


def c_utf8_locale():
    for name in ('C.utf8', 'C.UTF-8'):
        path = os.path.join('/usr/lib/locale', name)
        if os.path.isdir(path):
            return path
    sys.exit('no C.UTF-8 locale data in /usr/lib/locale')


def in_fixed_layout(loader):
    """The loader run with the process's addresses not randomised, where the
    system allows it (a container's seccomp may not).

    Debian's wine64 comes without Wine's preloader, the part that keeps the
    low addresses free before the system's loader places anything. The heap
    then starts anywhere in the gigabyte after the loader (at 0x7d000000),
    and about once in 5,000 starts it covers 0x7ffe0000, the page Windows
    programs read the system's shared data from: Wine ends with status 1
    before the program starts ("failed to map the shared user data", on an
    err channel the session turns off). Not randomised, the heap starts
    right after the loader, 48 MiB short of it."""
    setarch = shutil.which('setarch')
    if setarch and subprocess.run([setarch, '-R', 'true'], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
        return [setarch, '-R'] + loader
    print('note: setarch -R is refused here: Wine may fail to start a program (status 1, '
          'nothing written), about once in 5,000 starts', file=sys.stderr)
    return loader


@contextlib.contextmanager
def wine_session():
    """A headless Wine in a prefix of its own, booted once, its server kept
    up between the cases and ended with them."""
    loader = wine_loader()
    wineserver = shutil.which('wineserver') or os.path.join(
        os.path.dirname(os.path.realpath(loader[-1])), 'wineserver')
    loader = in_fixed_layout(loader)
    with tempfile.TemporaryDirectory(prefix='kiroman-wine-') as top:
        prefix = os.path.join(top, 'prefix')
        os.mkdir(prefix)
        # Wine takes its code page from the locale's name; the C.UTF-8 data
        # under a Japanese name gives code page 932 with UTF-8 file names,
        # without a Japanese locale installed.
        locales = os.path.join(top, 'locales')
        os.mkdir(locales)
        os.symlink(c_utf8_locale(), os.path.join(locales, 'ja_JP.UTF-8'))
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'LANG', 'LANGUAGE') and not k.startswith('LC_')}
        env.update(WINEPREFIX=prefix, WINEDEBUG='-all', LC_ALL='ja_JP.UTF-8', LOCPATH=locales,
                   WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=d')
        # The server first, so that the processes Wine starts for itself
        # while it boots stay up, their output to a file: started by the
        # first case instead, they would hold its pipes open.
        subprocess.run([wineserver, '--persistent'], env=env, check=True)
        with open(os.path.join(top, 'wineboot.log'), 'w+b') as log:
            boot = subprocess.run(loader + ['wineboot', '--init'], env=env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=subprocess.STDOUT)
            if boot.returncode != 0:
                log.seek(0)
                sys.exit('wineboot failed:\n' + log.read().decode(errors='replace'))
        try:
            yield loader, Wine(env)
        finally:
            subprocess.run([wineserver, '--kill'], env=env)
            subprocess.run([wineserver, '--wait'], env=env)


def strays(case, work, system):
    """Files the run left that the case neither made nor expects (such as a
    file a recording was written into before it took its name)."""
    known = set()
    for group in ('files', 'expect_files', 'links', 'hardlinks'):
        for name in case.get(group, {}):
            # Each folder on the way, as made: "maps.d/../pic" made maps.d.
            path = system.path(work, name)
            while len(path) > len(work):
                known.add(os.path.normpath(path))
                path = os.path.dirname(path)
    made_dirs = [os.path.normpath(system.path(work, name)) for name in case.get('dirs', [])]
    left = []
    for top, dirs, files in os.walk(work):
        for name in dirs + files:
            path = os.path.normpath(os.path.join(top, name))
            if path not in known and path not in made_dirs:
                left.append(os.path.relpath(path, work))
    return ['left %r behind' % p for p in sorted(left)]


def run_case(command, case, system):
    with tempfile.TemporaryDirectory(prefix='kiroman-e2e-') as work_dir:
        work = os.fsencode(work_dir)
        for name, content in case.get('files', {}).items():
            path = system.path(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(content)
        for name in case.get('dirs', []):
            os.makedirs(system.path(work, name), exist_ok=True)
        for name, target in case.get('links', {}).items():
            os.symlink(target, system.path(work, name))
        for name, target in case.get('hardlinks', {}).items():
            os.link(system.path(work, target), system.path(work, name))
        reason = system.cannot_hold(case, work)
        if reason:
            return None, reason
        keys = case.get('keys', b'')
        where = system.absolute(work)

        def placed(arg):
            return arg.replace('{work}', where) if isinstance(arg, str) else arg
        expected_stdout = case['stdout'].replace(b'{work}', os.fsencode(where))
        try:
            done = subprocess.run(command + [system.arg(placed(a)) for a in case['args']], cwd=work, input=keys,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=case.get('timeout', 20), env=system.env_for(case))
        except subprocess.TimeoutExpired:
            return ['timed out (the run hung)'], None
        problems = []
        if done.returncode != case['status']:
            problems.append('status %d, expected %d' % (done.returncode, case['status']))
        if done.stdout != expected_stdout:
            problems.append('stdout differs:\n    got      %s\n    expected %s'
                            % (show(done.stdout), show(expected_stdout)))
        if done.stderr:
            problems.append('wrote to the error stream: %s' % show(done.stderr))
        problems += strays(case, work, system)
        for name, expected in case.get('expect_files', {}).items():
            path = system.path(work, name)
            if expected is None:
                if os.path.lexists(path):
                    problems.append('%r exists, expected none' % name)
                continue
            if not os.path.exists(path):
                problems.append('%r missing' % name)
                continue
            with open(path, 'rb') as f:
                got = f.read()
            if got != expected:
                problems.append('%r differs:\n    got      %s\n    expected %s'
                                % (name, show(got), show(expected)))
        return problems, None


def groups_of(cases):
    """The cases' groups, in the table's order."""
    found = []
    for case in cases:
        if case['group'] not in found:
            found.append(case['group'])
    return found


def picked(case, wanted):
    """Whether the case is one of wanted: each a part of a case's name, or
    --group=NAME for a whole group; all cases without."""
    if not wanted:
        return True
    return any(case['group'] == w[len('--group='):] if w.startswith('--group=') else w in case['name']
               for w in wanted)


def print_groups_if_asked(cases):
    """run_cases.py --groups: the groups, one a line, for the build's tests."""
    if sys.argv[1:] == ['--groups']:
        print('\n'.join(groups_of(cases)))
        sys.exit(0)


def run_table(cases, run_one, wanted):
    """Runs the cases picked by wanted (picked()), each by run_one(case) ->
    (problems, reason not run); prints what failed and the counts. Returns
    the exit status: 1 if any failed or none passed."""
    names = [c['name'] for c in cases]
    assert len(names) == len(set(names)), 'case names must be unique'
    passed = failed = 0
    not_run = []
    started = time.monotonic()
    for case in cases:
        if not picked(case, wanted):
            continue
        problems, reason = run_one(case)
        if reason:
            not_run.append('%s (%s)' % (case['name'], reason))
        elif problems:
            failed += 1
            print('FAIL %s' % case['name'])
            for p in problems:
                print('  ' + p)
        else:
            passed += 1
    for n in not_run:
        print('NOT RUN %s' % n)
    print('%d passed, %d failed, %d not run, in %.1f s'
          % (passed, failed, len(not_run), time.monotonic() - started))
    return 1 if failed or not passed else 0


def run_cases(command, system, wanted):
    return run_table(CASES, lambda case: run_case(command, case, system), wanted)


def main():
    print_groups_if_asked(CASES)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary, wanted = sys.argv[1], sys.argv[2:]
    if os.path.exists(binary):
        binary = os.path.abspath(binary)  # the cases run in directories of their own
    if binary.lower().endswith('.exe'):
        with wine_session() as (loader, system):
            status = run_cases(loader + [binary], system, wanted)
    else:
        with tempfile.TemporaryDirectory(prefix='kiroman-locales-') as locales:
            status = run_cases(shlex.split(os.environ.get('KIROMAN_RUNNER', '')) + [binary], Posix(locales), wanted)
    sys.exit(status)


if __name__ == '__main__':
    main()
