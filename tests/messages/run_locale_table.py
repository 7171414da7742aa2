#!/usr/bin/env python3
"""The companion commands' messages follow the locale, on a terminal or not:
its language (English where the catalog has it, and where the locale's
encoding cannot show Japanese) and its encoding (UTF-8, or code page 932 in
a Shift JIS locale), and set no mode of a terminal. kiroman's own messages
to a file or a pipe stay code page 932 in every locale.

    run_locale_table.py KIROMAP RDS2CAST KIROMAN

Each command runs under each locale with its output redirected (a pipe) and
on a pseudo-terminal; en_US.UTF-8, ja_JP.UTF-8 and a Shift JIS locale are
made for the run with localedef (Debian package locales).
"""
import fcntl
import os
import pty
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import pseudo_terminal  # noqa: E402

SHIFT_JIS = 'ja_JP.SJIS'

# (locale, LANGUAGE or None, the language shown, the encoding written)
LOCALES = [
    ('C', None, 'en', 'ascii'),
    ('POSIX', None, 'en', 'ascii'),
    ('C.UTF-8', None, 'ja', 'utf-8'),
    ('en_US.UTF-8', None, 'en', 'utf-8'),
    ('ja_JP.UTF-8', None, 'ja', 'utf-8'),
    ('ja_JP.UTF-8', 'en', 'en', 'utf-8'),
    (SHIFT_JIS, None, 'ja', 'cp932'),
]

# (command, arguments, {language: the first lines it shows})
COMMANDS = [
    ('kiromap', ['missing.png'], {'ja': '\nmissing.png が見つかりません．\n', 'en': '\nmissing.png is not found.\n'}),
    ('rds2cast', ['missing.rds'], {'ja': '\nmissing.rds が見つかりません．\n', 'en': '\nmissing.rds is not found.\n'}),
    ('kiromap', ['--help'], {'ja': '\nKIROMAP Ver.1.00 : キャラクタＲＤＳの原図の作成\n',
                             'en': '\nKIROMAP Ver.1.00 : '}),
    ('rds2cast', ['--help'], {'ja': '\nRDS2CAST Ver.1.00 : ＲＤＳファイルを asciicast，動く SVG，GIF，HTML に変換\n',
                              'en': '\nRDS2CAST Ver.1.00 : makes an RDS recording into an asciicast, an animated SVG, '
                                    'a GIF or an HTML page\n'}),
    ('kiromap', ['--version'], {'ja': 'kiromap 1.00\n', 'en': 'kiromap 1.00\n'}),
    ('rds2cast', ['--version'], {'ja': 'rds2cast 1.00\n', 'en': 'rds2cast 1.00\n'}),
]


def make_locales(folder):
    for source, charset, name in [('en_US', 'UTF-8', 'en_US.UTF-8'), ('ja_JP', 'UTF-8', 'ja_JP.UTF-8'),
                                  ('ja_JP', 'SHIFT_JIS', SHIFT_JIS)]:
        # Shift JIS is not ASCII compatible, localedef says, and exits 1
        # having made the locale.
        subprocess.run(['localedef', '-i', source, '-f', charset, os.path.join(folder, name)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.isdir(os.path.join(folder, name)):
            sys.exit('the locale %s cannot be made (localedef, Debian package locales)' % name)


def environment(locales, locale, language):
    env = {k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')}
    env.update(LC_ALL=locale, LOCPATH=locales)
    if language:
        env['LANGUAGE'] = language
    return env


def redirected(command, env, work):
    done = subprocess.run(command, cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return done.stdout + done.stderr


def on_terminal(command, env, work):
    """What the command shows on a pseudo-terminal of 200 columns (standard
    output and error both), its line ends the terminal's."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 50, 200, 0, 0))
    process = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
    os.close(slave)
    shown = pseudo_terminal.read_to_end(master, time.monotonic() + 60)
    os.close(master)
    process.wait(timeout=60)
    return shown


def problems_of(shown, expected, encoding, terminal):
    try:
        text = shown.decode(encoding)
    except UnicodeDecodeError as e:
        return ['not %s: %s' % (encoding, e)]
    # A file or a pipe is written CR LF; the terminal adds its own CR to each.
    expected = expected.replace('\n', '\r\n')
    if terminal:
        text = text.replace('\r\r\n', '\r\n')
    if not text.startswith(expected):
        return ['shows %r, expected it to begin %r' % (text[:120], expected)]
    # A companion changes no mode of the terminal (its autowrap stays as it
    # was, whatever ends the run).
    if '\x1b[?' in text:
        return ['sets a mode of the terminal: %r' % text[text.index('\x1b[?'):][:20]]
    return []


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    binaries = {'kiromap': os.path.abspath(sys.argv[1]), 'rds2cast': os.path.abspath(sys.argv[2]),
                'kiroman': os.path.abspath(sys.argv[3])}
    failed = 0
    with tempfile.TemporaryDirectory(prefix='kiroman-locales-') as top:
        locales = os.path.join(top, 'locales')
        work = os.path.join(top, 'work')
        os.mkdir(locales)
        os.mkdir(work)
        make_locales(locales)
        kiroman_alone = None
        for locale, language, shown_language, encoding in LOCALES:
            env = environment(locales, locale, language)
            where = locale + (' LANGUAGE=%s' % language if language else '')
            for name, args, texts in COMMANDS:
                for how, run in ('redirected', redirected), ('on a terminal', on_terminal):
                    problems = problems_of(run([binaries[name]] + args, env, work), texts[shown_language], encoding,
                                           run is on_terminal)
                    print('%s %s %s, %s, %s' % ('FAIL' if problems else 'ok  ', name, ' '.join(args), how, where))
                    for p in problems:
                        print('    ' + p)
                    failed += bool(problems)
            # kiroman's message to a pipe: the same code page 932 bytes in
            # every locale.
            said = redirected([binaries['kiroman'], '/Q'], env, work)
            kiroman_alone = kiroman_alone or said
            problems = [] if said == kiroman_alone and said.startswith(
                '\nオプションが間違っています．\n'.replace('\n', '\r\n').encode('cp932')) else \
                ['kiroman said %r' % said[:80]]
            print('%s kiroman /Q, redirected, %s: code page 932' % ('FAIL' if problems else 'ok  ', where))
            for p in problems:
                print('    ' + p)
            failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
