#!/usr/bin/env python3
"""The C1 table: bytes that a terminal may take as C1 controls, in a
recording played back, in a source name, in a recording name and in the
names kiromap and rds2cast are given, each run on a pseudo-terminal under a
locale of each kind; the companions' also with their messages to a pipe and
to a file, which a terminal shows as often (`kiromap "$n" 2>&1 | cat`), and
with names that hold C0 controls too (ESC sequences, BEL, DEL):

  C           eight bits: every byte 0x80..0x9F is a control
  C.UTF-8     a control is 0xC2 and 0x80..0x9F; a byte alone shows as U+FFFD
  ja_JP.SJIS  0x81..0x9F lead two-byte characters; 0x80, and a lead byte
              without its second byte, would stand as controls

The pseudo-terminal is read byte for byte, so it sees everything the run
sends, where a terminal emulator would act on the bytes. What the run sends
must hold no byte that the locale's terminal would take as a C1 control, and
must show what each case expects (the names' controls as "?", the picture
around the dropped bytes, the messages in the locale's language). What a
companion writes to a pipe or a file holds no control character but its
line ends either.

    run_c1_table.py KIROMAN RDS2CAST [KIROMAP]
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import pseudo_terminal  # noqa: E402

LIMIT = 30

# Made for the run with localedef, as Debian's locales package can.
SHIFT_JIS = 'ja_JP.SJIS'
LOCALES = ('C', 'C.UTF-8', SHIFT_JIS)

EXAMPLE = b'000000000000000000000000\n000000001111111100000000\n'
# A stem of a name with a title (OSC 2) between two raw controls, and a
# query (CSI 6n) in its UTF-8 form.
STEM = b'x\x9d2;T\x9c\xc2\x9b6n'
# The stem as each locale's terminal is shown it.
STEM_SHOWN = {
    'C': b'x?2;T?\xc2?6n',
    'C.UTF-8': b'x\x9d2;T\x9c?6n',
    # 0x9D before a digit has no second byte; 0x9C and 0xC2 are a character,
    # and so is nothing after 0x9B.
    SHIFT_JIS: b'x?2;T\x9c\xc2?6n',
}
# A title (OSC 2 ended by BEL), a query (CSI 6n) and a DEL: the same "?"
# for each control under every locale.
C0_STEM = b'y\x1b]2;T\x07\x1b[6n\x7fz'
C0_STEM_SHOWN = b'y?]2;T??[6n?z'


def japanese(text, locale):
    return text.encode('cp932' if locale == SHIFT_JIS else 'utf-8')


def not_found(locale, name):
    # An eight-bit locale is shown the English texts.
    if locale == 'C':
        return name + b' is not found.'
    return name + japanese(' が見つかりません．', locale)


def exists(locale, name):
    if locale == 'C':
        return name + b' exists. Overwrite it?'
    return name + japanese(' が存在します．上書きしてよろしいですか？', locale)


# A recording with a title, a query and a device string (DECRQSS) in raw C1
# controls, two more in UTF-8, a 0x80, and a lone CSI on the last frame.
HOSTILE = (b'\x1b[2J\x1b[>5h\x1b[1;1H *        *\r\n'
           b'\x1b[2;1H@ABC\x9d2;OWNED\x9c\x9b6n\x90$q"p\x9c\xc2\x9d0;T\xc2\x9c\x80DEFGHI\r\n'
           b'\x1b[1;1H\r\n'
           b'\x1b[2;1HIIIIIIIIII\x9b\r\n\x1b[A\x1b[>5l\r\n\x1a')
HOSTILE_ROWS = {
    'C': [b'@ABC2;OWNED6n$q"p\xc20;T\xc2DEFGHI\r\n', b'IIIIIIIIII\r\n'],
    'C.UTF-8': [b'@ABC\x9d2;OWNED\x9c\x9b6n\x90$q"p\x9c0;T\x80DEFGHI\r\n', b'IIIIIIIIII\x9b\r\n'],
    # 0x9C 0x9B, 0x9C 0xC2 and 0x9C 0x80 are characters; 0x9D and 0x90
    # before ASCII, and 0x9B before the line end, have no second byte.
    SHIFT_JIS: [b'@ABC2;OWNED\x9c\x9b6n$q"p\x9c\xc20;T\xc2\x9c\x80DEFGHI\r\n', b'IIIIIIIIII\r\n'],
}


def kiroman_cases(kiroman):
    return [
        dict(name='a recording played back', argv=[kiroman, '/V', 'hostile.rds'], keys=b'k', status=0,
             files={b'hostile.rds': HOSTILE}, screen='stdout',
             shown=lambda locale: HOSTILE_ROWS[locale]),
        dict(name='a source name', argv=[kiroman, '/P', STEM + b'.txt'], status=1, screen='stdout',
             shown=lambda locale: [not_found(locale, STEM_SHOWN[locale] + b'.txt')]),
        dict(name='a recording name', argv=[kiroman, '/P', '/S', STEM + b'.txt'], keys=b'n', status=1,
             screen='stdout', files={STEM + b'.txt': EXAMPLE, STEM + b'.rds': b'\x1a'},
             shown=lambda locale: [exists(locale, STEM_SHOWN[locale] + b'.rds')]),
    ]


# Where a companion's messages go: a terminal, a pipe, a file.
DESTINATIONS = ('terminal', 'pipe', 'file')


def companion_cases(rds2cast, kiromap):
    commands = [('rds2cast', rds2cast, b'.rds')] + ([('kiromap', kiromap, b'.png')] if kiromap else [])
    stems = [(STEM, lambda locale: STEM_SHOWN[locale]), (C0_STEM, lambda locale: C0_STEM_SHOWN)]
    return [dict(name='a name given to %s' % command, argv=[binary, stem + extension], status=1, screen='stderr',
                 destinations=DESTINATIONS,
                 shown=lambda locale, shown=shown, extension=extension: [not_found(locale, shown(locale) + extension)])
            for command, binary, extension in commands for stem, shown in stems]


def controls(out, locale):
    """Where the bytes hold what the locale's terminal takes as a C1 control."""
    if locale == 'C':
        return [i for i, b in enumerate(out) if 0x80 <= b <= 0x9F]
    if locale == 'C.UTF-8':
        return [i for i, c in enumerate(out.decode('utf-8', 'replace')) if '\x80' <= c <= '\x9f']
    found = []
    i = 0
    while i < len(out):
        b = out[i]
        lead = 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC
        if lead and i + 1 < len(out) and 0x40 <= out[i + 1] <= 0xFC and out[i + 1] != 0x7F:
            i += 2
            continue
        if 0x80 <= b <= 0x9F:
            found.append(i)
        i += 1
    return found


def run_on_terminal(case, work, env):
    """The case's run with its screen (standard output or error) on a
    pseudo-terminal that passes bytes as they are: (status, what it got)."""
    master, slave = os.openpty()
    tty.setraw(slave)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 60, 200, 0, 0))
    on_terminal = {case['screen']: slave}
    keys_read, keys = os.pipe()
    run = subprocess.Popen(case['argv'], cwd=work, env=env, stdin=keys_read,
                           stdout=on_terminal.get('stdout', subprocess.DEVNULL),
                           stderr=on_terminal.get('stderr', subprocess.DEVNULL))
    os.close(keys_read)
    os.close(slave)
    os.write(keys, case.get('keys', b''))
    os.close(keys)
    deadline = time.monotonic() + LIMIT
    try:
        got = pseudo_terminal.read_to_end(master, deadline)
        status = run.wait(timeout=max(1, deadline - time.monotonic()))
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
        os.close(master)
    return status, got


def run_redirected(case, work, env, destination):
    """The case's run with standard error to a pipe or to a file."""
    with tempfile.TemporaryFile() as err:
        run = subprocess.run(case['argv'], cwd=work, env=env, input=case.get('keys', b''), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE if destination == 'pipe' else err, timeout=LIMIT)
        err.seek(0)
        return run.returncode, run.stderr if destination == 'pipe' else err.read()


def c0_controls(out):
    """Where the bytes hold a C0 control or DEL other than a line end's."""
    return [i for i, b in enumerate(out) if (b < 0x20 and b not in b'\r\n') or b == 0x7F]


def check_case(case, locale, locales, destination):
    with tempfile.TemporaryDirectory(prefix='kiroman-c1-') as work:
        for name, data in case.get('files', {}).items():
            with open(os.path.join(work.encode(), name), 'wb') as f:
                f.write(data)
        env = {k: v for k, v in os.environ.items()
               if k not in ('LANGUAGE', 'LANG', 'LC_ALL') and not k.startswith('LC_')}
        env['LANG'] = locale
        if locale == SHIFT_JIS:
            env['LOCPATH'] = locales
        if destination == 'terminal':
            status, got = run_on_terminal(case, work, env)
        else:
            status, got = run_redirected(case, work, env, destination)
    problems = []
    if status != case['status']:
        problems.append('status %s, not %d' % (status, case['status']))
    for where in controls(got, locale):
        problems.append('a C1 control at byte %d: %r' % (where, got[max(0, where - 12):where + 12]))
    for where in c0_controls(got) if destination != 'terminal' else []:
        problems.append('a C0 control at byte %d: %r' % (where, got[max(0, where - 12):where + 12]))
    for expected in case['shown'](locale):
        if expected not in got:
            problems.append('%r is not shown' % expected)
    if problems:
        return ['%s under %s, to a %s: %s\n    it got %r'
                % (case['name'], locale, destination, '; '.join(problems), got)]
    return []


def make_shift_jis_locale(folder):
    # localedef says the character map is not ASCII compatible, and exits 1
    # having made the locale.
    subprocess.run(['localedef', '-i', 'ja_JP', '-f', 'SHIFT_JIS', os.path.join(folder, SHIFT_JIS)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.isdir(os.path.join(folder, SHIFT_JIS)):
        sys.exit('the locale %s cannot be made (localedef, Debian package locales)' % SHIFT_JIS)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    kiroman, rds2cast = (os.path.abspath(p) for p in sys.argv[1:3])
    kiromap = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    locales = tempfile.mkdtemp(prefix='kiroman-locales-')
    try:
        make_shift_jis_locale(locales)
        problems = []
        runs = 0
        for case in kiroman_cases(kiroman) + companion_cases(rds2cast, kiromap):
            for locale in LOCALES:
                for destination in case.get('destinations', ('terminal',)):
                    problems += check_case(case, locale, locales, destination)
                    runs += 1
    finally:
        shutil.rmtree(locales)
    for problem in problems:
        print('FAIL ' + problem)
    print('%d runs, %d failed' % (runs, len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
