#!/usr/bin/env python3
"""kiromap sizes its map to the terminal the user sits at, its standard
descriptors redirected all the same: on a pseudo-terminal of 80 x 24 and of
132 x 45 made its controlling terminal, and with no controlling terminal at
all (80 x 24). Each map is then drawn by the real kiroman in a tmux pane of
that size, which must draw it whole, without asking for a larger terminal.

    terminal_fit.py KIROMAP KIROMAN

Then a wide picture and a tall one make one map, which kiroman /K steps
through: the tall one's frame must leave nothing of the wide one's.
"""
import fcntl
import os
import pty
import runpy
import struct
import subprocess
import sys
import tempfile
import termios

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pictures as p  # noqa: E402
from map_cases import blocks_of  # noqa: E402

tmux = runpy.run_path(os.path.join(HERE, '..', 'terminal', 'run_tmux_tests.py'), run_name='kiromap_terminal_fit')
Pane = tmux['Pane']

PICTURES = {
    'wide.png': p.encoded(p.disc(size=(200, 100), box=(0, 0, 199, 99)), 'PNG'),
    'square.png': p.encoded(p.disc(size=(100, 100), box=(0, 0, 99, 99)), 'PNG'),
    'tall.png': p.encoded(p.disc(size=(10, 400), box=(0, 0, 9, 399)), 'PNG'),
}
ART = b'#' * 100 + b'\n' + b'# #\n' * 50


def run_kiromap(kiromap, args, work, size):
    """kiromap with standard input, output and error redirected; on a
    pseudo-terminal of the size (columns, lines) as its controlling terminal,
    or with none (size None)."""
    master = slave = None
    if size:
        master, slave = pty.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack('HHHH', size[1], size[0], 0, 0))

    def take_terminal():
        # A session of its own; the pseudo-terminal becomes its controlling
        # terminal, though no standard descriptor is joined to it.
        if slave is not None:
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    out_path = os.path.join(work, 'map.txt')
    try:
        with open(out_path, 'wb') as out:
            done = subprocess.run([kiromap] + args, cwd=work, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.PIPE, start_new_session=True, preexec_fn=take_terminal,
                                  pass_fds=(slave,) if slave is not None else (), timeout=60)
    finally:
        for fd in (master, slave):
            if fd is not None:
                os.close(fd)
    with open(out_path, 'rb') as f:
        return done.returncode, f.read(), done.stderr


def drawn_whole(kiroman, work, columns, lines, block):
    """Whether kiroman in a pane of the size draws the block whole at once."""
    pane = Pane(work, columns, lines)
    try:
        pane.start('%s map.txt' % kiroman)
        last = block[-1]
        screen = pane.wait_for(lambda s: 'この絵には' in s or (len(s.split('\n')) > len(block) and
                                                               len(s.split('\n')[len(block)]) == len(last)),
                               'the picture or the size message')
        asked = 'この絵には' in screen
        # A key for the picture's pause, and one more for the message's.
        pane.type('kk' if asked else 'k')
        pane.finish()
        return not asked, screen
    finally:
        pane.close()


def slideshow_problem(kiromap, kiroman, work):
    """A wide picture, then a tall one: kiroman /K steps from the first to the
    second, which must then stand on the screen as it does alone, nothing of
    the wider one's edges or guide marks left."""
    status, out, err = run_kiromap(kiromap, ['wide.png', 'tall.png'], work, None)
    blocks = blocks_of(out) if status == 0 else None
    if not blocks or len(blocks) != 2:
        return 'status %d, %r; stderr %r' % (status, out[:200], err)
    sizes = [(len(b[0]), len(b)) for b in blocks]
    if sizes[0] != sizes[1]:
        return 'blocks of %s' % sizes
    rows = len(blocks[1])
    with open(os.path.join(work, 'second.txt'), 'wb') as f:
        f.write(''.join(r + '\r\n' for r in blocks[1]).encode())
    pane = Pane(work, 80, 24)
    try:
        pane.start('%s /K second.txt' % kiroman)
        alone = pane.wait_for(lambda s: len(s.split('\n')[rows]) == sizes[1][0], 'the tall picture alone')
        alone = alone.split('\n')[:rows + 1]
        pane.type('k')
        pane.finish()
        pane.start('%s /K map.txt' % kiroman)
        pane.wait_for(lambda s: len(s.split('\n')[rows]) == sizes[0][0] and s.split('\n')[:rows + 1] != alone,
                      'the wide picture')
        pane.type('k')
        pane.wait_for(lambda s: s.split('\n')[:rows + 1] == alone, 'the tall picture as it stands alone')
        pane.type('k')
        pane.finish()
    except AssertionError as e:
        return str(e)
    finally:
        pane.close()
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    kiromap, kiroman = (os.path.abspath(b) for b in sys.argv[1:3])
    failures = 0
    # (terminal, what is made, the block's size); None: no controlling terminal.
    cases = [
        ((80, 24), ['wide.png'], (80, 20)),
        ((80, 24), ['square.png'], (44, 22)),
        ((80, 24), ['tall.png'], (1, 22)),
        ((80, 24), ['--art'], (80, 22)),
        ((132, 45), ['wide.png'], (125, 31)),
        ((132, 45), ['square.png'], (78, 39)),
        ((132, 45), ['--art'], (116, 39)),
        ((132, 45), ['--largest', 'square.png'], (78, 39)),
        ((60, 15), ['--largest', 'square.png'], (78, 39)),  # --largest fits kiroman, not the terminal
        ((60, 15), ['--width', '70', 'wide.png'], (70, 18)),  # and a chosen width is taken
        (None, ['wide.png'], (80, 20)),
        (None, ['square.png'], (44, 22)),
    ]
    for terminal, args, size in cases:
        name = '%s on %s' % (' '.join(args), '%dx%d' % terminal if terminal else 'no terminal')
        with tempfile.TemporaryDirectory(prefix='kiromap-fit-') as work:
            for file_name, content in PICTURES.items():
                with open(os.path.join(work, file_name), 'wb') as f:
                    f.write(content)
            if args == ['--art']:
                args = ['--art', 'art.txt']
                with open(os.path.join(work, 'art.txt'), 'wb') as f:
                    f.write(ART)
            status, out, err = run_kiromap(kiromap, args, work, terminal)
            blocks = blocks_of(out) if status == 0 else None
            got = (len(blocks[0][0]), len(blocks[0])) if blocks else None
            problem = None
            if status != 0 or got != size:
                problem = 'status %d, block %s, expected %s; stderr %r' % (status, got, size, err)
            elif '--largest' not in args and '--width' not in args:
                columns, lines = terminal or (80, 24)
                whole, screen = drawn_whole(kiroman, work, columns, lines, blocks[0])
                if not whole:
                    problem = 'kiroman asks for a larger terminal:\n' + screen
            print('%s %s' % ('FAIL' if problem else 'ok  ', name))
            if problem:
                print('  ' + problem)
                failures += 1
    with tempfile.TemporaryDirectory(prefix='kiromap-fit-') as work:
        for file_name, content in PICTURES.items():
            with open(os.path.join(work, file_name), 'wb') as f:
                f.write(content)
        problem = slideshow_problem(kiromap, kiroman, work)
    print('%s a wide picture, then a tall one, under kiroman /K' % ('FAIL' if problem else 'ok  '))
    if problem:
        print('  ' + problem)
        failures += 1
    print('%d passed, %d failed' % (len(cases) + 1 - failures, failures))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
