#!/usr/bin/env python3
"""Runs rds2cast on every case of conversion_cases.py and checks what it
makes against the real clients: the recordings are made by kiroman /S (or
written, for a hostile one); `asciinema cat` and `asciinema play` of each
cast must give exactly what kiroman /V writes to a terminal (a
pseudo-terminal, the keyboard a pipe), the run waiting for a key where each
event ends; the events' times step by the pace, each frame followed by its
marker, the last held before the end; an SVG passes xmllint and headless
Chromium renders it at its moments to the rows kiroman /P lists for those
frames, without a request leaving the file; the GIF decodes with Pillow and
ImageMagick into the frames of the cast, drawn in the font's glyphs
(gif_check.py); the page embeds the cast, and for some cases its player in
Chromium steps and plays its frames with no request made. Each heavy
recording: what is made of it, in
processor time and memory within bounds of this machine and build. Each bad
input: its status, its message, an empty standard output.

    run_conversions.py RDS2CAST KIROMAN [NAME-SUBSTRING | --group=GROUP ...]
    run_conversions.py --groups

Windows binaries (ending in .exe) run under Wine, as the end-to-end table
runs them (tests/e2e/run_cases.py); there no terminal takes kiroman's
bytes, and a cast is held to what a terminal gets of a recording kiroman
makes, which the native run checks against kiroman on a terminal.
"""
import contextlib
import json
import os
import random
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from html.parser import HTMLParser

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, '..', 'e2e'))
sys.path.insert(2, os.path.join(HERE, '..', 'support'))
import browser  # noqa: E402
import gif_check  # noqa: E402
import nobody  # noqa: E402
import player_page  # noqa: E402
import real_terminal  # noqa: E402
import screen_model  # noqa: E402
from conversion_cases import (BAD_INPUTS, FRAME_MARKER, GIF_NOISE, HEAVY, NO_GIF, RECORDING,  # noqa: E402
                              RECORDINGS, USAGE, blocks)
from run_cases import as_companion_writes, companion_environment, picked, print_groups_if_asked, wine_session  # noqa: E402

AUTOWRAP_OFF = '\x1b[?7l'
AUTOWRAP_ON = '\x1b[?7h'
FIRST_FRAME_HOLD = 3000
LAST_FRAME_HOLD = 3000
PLAY_SPEED = 20
# The sequences a terminal may be sent of a recording, and the framing.
ALLOWED_SEQUENCE = re.compile(r'\x1b\[(?:\?25[lh]|\?7[lh]|[0-9;]*[ABCDEFGHfd]|[012]?[JK])')


class Failed(Exception):
    pass


def check(holds, message):
    if not holds:
        raise Failed(message)


def show(data, limit=600):
    text = repr(data)
    return text if len(text) <= limit else text[:limit] + '...'


class Native:
    windows = False
    env = companion_environment()

    def __init__(self, rds2cast, kiroman):
        self.rds2cast = [rds2cast]
        self.kiroman = [kiroman]
        with open(rds2cast, 'rb') as f:
            self.sanitized = b'__asan_init' in f.read()


class OnWine:
    windows = True
    sanitized = False

    def __init__(self, loader, system, rds2cast, kiroman):
        self.env = system.env
        self.rds2cast = loader + [rds2cast]
        self.kiroman = loader + [kiroman]


def run(command, args, cwd, env, keys=b'', stdout=subprocess.PIPE, preexec=None, timeout=120,
        stderr=subprocess.PIPE):
    return subprocess.run(command + args, cwd=cwd, input=keys, stdout=stdout, stderr=stderr,
                          env=env, timeout=timeout, preexec_fn=preexec)


def make_recording(case, side, work):
    for name, content in case.get('maps', {}).items():
        with open(os.path.join(work, name), 'wb') as f:
            f.write(content)
    path = os.path.join(work, case['recording'])
    if 'bytes' in case:
        with open(path, 'wb') as f:
            f.write(case['bytes'])
    else:
        done = run(side.kiroman, case['record'], work, side.env, keys=case['keys'])
        check(done.returncode == 0, 'kiroman %s: status %d, %s' % (' '.join(case['record']), done.returncode,
                                                                  show(done.stderr)))
    with open(path, 'rb') as f:
        return f.read()


def convert_to_stdout(side, args, work):
    done = run(side.rds2cast, args, work, side.env)
    check(done.returncode == 0, 'rds2cast %s: status %d, %s' % (' '.join(args), done.returncode,
                                                               show(done.stderr)))
    check(done.stderr == b'', 'rds2cast %s said %s' % (' '.join(args), show(done.stderr)))
    return done.stdout


def convert_to_files(side, args, work, made):
    """-o FILE gives the file exactly what standard output got, whatever
    stood there before (the first format's file is replaced by the next),
    and nothing beside it; through a link it writes what the link leads
    to, and the link stays."""
    before = set(os.listdir(work))
    for output, written in (('made.out', 'made.out'), ('link.out', 'target.out')):
        if output == 'link.out' and not side.windows and not os.path.lexists(os.path.join(work, output)):
            os.symlink('target.out', os.path.join(work, output))
        elif side.windows and output == 'link.out':
            continue
        # The option before the name, as the usage has it, and after it.
        for place in (0, len(args)):
            option = ['-o', output] if place == 0 else ['--output=' + output]
            done = run(side.rds2cast, args[:place] + option + args[place:], work, side.env)
            check(done.returncode == 0 and done.stdout == b'' and done.stderr == b'',
                  'rds2cast %s: status %d, wrote %s, said %s' % (' '.join(args[:place] + option + args[place:]),
                                                                 done.returncode, show(done.stdout), show(done.stderr)))
            with open(os.path.join(work, written), 'rb') as f:
                check(f.read() == made, 'rds2cast %s -o %s wrote otherwise than to standard output'
                      % (' '.join(args), output))
    left = set(os.listdir(work)) - before - {'made.out', 'link.out', 'target.out'}
    check(not left, 'rds2cast -o left %s' % sorted(left))
    if not side.windows:
        check(os.path.islink(os.path.join(work, 'link.out')), 'the link given to -o was replaced')


def convert(side, args, work):
    made = convert_to_stdout(side, args, work)
    convert_to_files(side, args, work, made)
    return made


def read_cast(cast):
    """The header and the events, each (milliseconds, text); the JSON checked
    line by line as a strict reader takes it."""
    check(cast.endswith(b'\n'), 'the cast ends with a line feed')
    lines = cast.decode('utf-8').split('\n')[:-1]
    header = json.loads(lines[0])
    events = []
    # The end: nothing more, once the last frame has been held.
    check(len(lines) >= 4 and len(lines) % 2 == 0, 'the frames, their markers and the end: %d lines' % len(lines))
    *frame_lines, end = lines[1:]
    for number, line in enumerate(frame_lines):
        if number % 2:
            # Each frame's marker, at its time, for a player to step to.
            check(events and line == '[%d.%03d, "m", ""]' % divmod(events[-1][0], 1000),
                  'the marker of the frame before: %s' % show(line))
            continue
        found = re.fullmatch(r'\[(\d+)\.(\d{3}), "o", (".*")\]', line)
        check(found, 'an output event: %s' % show(line))
        check(json.loads(line)[2] == json.loads(found.group(3)), 'the event is one JSON array')
        events.append((int(found.group(1)) * 1000 + int(found.group(2)), json.loads(found.group(3))))
    check(end == '[%d.%03d, "o", ""]' % divmod(events[-1][0] + LAST_FRAME_HOLD, 1000),
          'the end, the last frame held: %s' % show(end))
    return header, events


def terminal_model(recording):
    """What a terminal gets of a recording kiroman makes (nothing hostile in
    it): the data up to its 0x1A, CR dropped, the cursor's sequences made the
    terminal's own, line feeds as CR LF, in autowrap's frame."""
    data = recording.split(b'\x1a')[0].replace(b'\r', b'')
    data = data.replace(b'\x1b[>5h', b'\x1b[?25l').replace(b'\x1b[>5l', b'\x1b[?25h').replace(b'\n', b'\r\n')
    return AUTOWRAP_OFF + data.decode('ascii') + AUTOWRAP_ON


def check_cast(case, cast):
    header, events = read_cast(cast)
    width, height = case['size']
    check(header == {'version': 2, 'width': width, 'height': height, 'title': case.get('title', case['recording'])},
          'the header: %s' % header)
    check(len(events) == case['pauses'] + 1, '%d events for %d pauses' % (len(events), case['pauses']))
    pace = case['pace'][1]
    times = [t for t, _ in events]
    expected = [0] + [FIRST_FRAME_HOLD + k * pace for k in range(case['pauses'])]
    check(times == expected, 'the times %s, expected %s' % (times, expected))
    stream = ''.join(text for _, text in events)
    check(stream.startswith(AUTOWRAP_OFF) and stream.endswith(AUTOWRAP_ON),
          'the first event begins with autowrap off, the last ends with it on')
    for at in range(len(stream)):
        c = stream[at]
        if c == '\x1b':
            check(ALLOWED_SEQUENCE.match(stream, at), 'a sequence outside the picture\'s: %s'
                  % show(stream[at:at + 20]))
        else:
            check(c >= ' ' or c in '\r\n\t\b', 'a control character: %r' % c)
    return events, stream


def compare_with_kiroman(case, side, work, events, framed):
    """kiroman /V on a terminal, a key at each pause: the terminal must have
    got the cast's events so far at each pause, and in all the cast's text."""
    parts = [text for _, text in events]
    if not framed:
        # This kiroman does not frame a run with autowrap yet: the rest must
        # be the same.
        parts[0] = parts[0][len(AUTOWRAP_OFF):]
        parts[-1] = parts[-1][:-len(AUTOWRAP_ON)]
    got, status, error, problems = real_terminal.play_step_by_step(side.kiroman, case['recording'], parts, work)
    check(not problems, '; '.join(problems))
    check(status == 0 and error == b'', 'kiroman /V: status %d, %s' % (status, show(error)))
    shown = real_terminal.shown(got)
    check(shown == ''.join(parts), 'kiroman /V on a terminal got\n    %s\n    the cast holds\n    %s'
          % (show(shown), show(''.join(parts))))


def check_svg(case, side, work, svg_bytes, web):
    svg = svg_bytes.decode('utf-8')
    path = os.path.join(work, 'picture.svg')
    with open(path, 'wb') as f:
        f.write(svg_bytes)
    lint = subprocess.run(['xmllint', '--noout', path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(lint.returncode == 0, 'xmllint: %s' % show(lint.stderr))
    for reference in ('<script', 'href', 'url(', '@import'):
        check(reference not in svg, 'the SVG holds %r' % reference)
    check(not re.search(r'\son\w+\s*=', svg), 'the SVG has an event handler')
    width, height = case['size']
    found = re.search(r'<svg [^>]*width="(\d+)" height="(\d+)" viewBox="0 0 (\d+) (\d+)"', svg)
    check(found, 'the SVG states its size')
    w, h = int(found.group(1)), int(found.group(2))
    check((w, h) == (int(found.group(3)), int(found.group(4))) and w % width == 0 and h % height == 0,
          'the SVG is %dx%d, not %dx%d cells' % (w, h, width, height))
    if 'svg' not in case:
        return
    window = (max(w, 500) + 20, h + 200)
    pictures = []
    for moment, depth_map in zip(case['svg']['moments'], case['svg']['first_frames']):
        # The frame shown then, listed by kiroman /P from its block alone.
        with open(os.path.join(work, 'frame.txt'), 'wb') as f:
            f.write(depth_map)
        listed = run(side.kiroman, ['/P', 'frame.txt'], work, side.env)
        rows = listed.stdout.decode('ascii').split('\r\n')[:-1]
        paused = os.path.join(work, 'paused-%d.png' % moment)
        lines, misplaced = web.render_paused(svg, paused, window, moment, case['size'])
        check(lines == dict(enumerate(rows)), 'at %d ms the page shows\n    %s\n    kiroman /P lists\n    %s'
              % (moment, show(lines), show(rows)))
        check(not misplaced, 'at %d ms: %s' % (moment, '; '.join(misplaced[:5])))
        with open(paused, 'rb') as f:
            picture = f.read()
        pictures.append(picture)
        # The browser's virtual time runs the file's own animation only so
        # closely: on a loaded machine its clock falls behind, by a quarter
        # of a second and, seen once, by more than a second and a half. The
        # file alone is rendered within its first frame, which no clock that
        # falls behind can change; the page, paused by its script, holds the
        # later moments.
        if moment >= FIRST_FRAME_HOLD:
            continue
        alone = os.path.join(work, 'alone-%d.png' % moment)
        web.render_file(path, alone, window, moment)
        with open(alone, 'rb') as g:
            check(g.read() == picture, 'at %d ms the file alone is rendered otherwise than the page' % moment)
    check(len(set(pictures)) == len(pictures), 'two moments are rendered alike')


def run_recording_case(case, side, web, framed):
    if side.windows and case.get('posix_only'):
        return 'not on Windows: ' + case['posix_only']
    with tempfile.TemporaryDirectory(prefix='rds2cast-') as work:
        recording = make_recording(case, side, work)
        pace = case['pace'][0]
        cast = convert(side, [pace, case['recording']], work)
        events, stream = check_cast(case, cast)
        cast_path = os.path.join(work, 'picture.cast')
        with open(cast_path, 'wb') as f:
            f.write(cast)
        catted = real_terminal.asciinema_cat(cast_path, work)
        check(catted == stream.encode('utf-8'), 'asciinema cat gives\n    %s\n    the events hold\n    %s'
              % (show(catted), show(stream)))
        # A terminal player takes it too, markers and all (sped up: what it
        # writes is looked at, not when).
        played = real_terminal.asciinema_play(cast_path, work, PLAY_SPEED)
        check(played == stream.encode('utf-8'), 'asciinema play gives\n    %s\n    the events hold\n    %s'
              % (show(played), show(stream)))
        if case.get('hostile'):
            for word in ('owned', 'ZWNob', 'left open', 'hidden', 'apc', 'sos'):
                check(word not in stream, 'the cast holds %r' % word)
        else:
            model = terminal_model(recording)
            check(stream == model, 'the cast holds\n    %s\n    a terminal gets\n    %s' % (show(stream), show(model)))
        if not side.windows and case.get('stepped', True):
            compare_with_kiroman(case, side, work, events, framed)
        check_svg(case, side, work, convert(side, ['--svg', pace, case['recording']], work), web)
        frames = screen_model.frames(events, *case['size'], LAST_FRAME_HOLD)
        gif = case.get('gif', dict(args=[], cell=gif_check.CELL))
        if side.windows:
            for output in ([], ['-o', 'picture.gif']):
                done = run(side.rds2cast, ['--gif'] + gif['args'] + output + [pace, case['recording']], work,
                           side.env)
                check(done.returncode == 1 and done.stdout == b'' and done.stderr == NO_GIF,
                      'rds2cast.exe --gif: status %d, %s' % (done.returncode, show(done.stderr)))
                check(not os.path.lexists(os.path.join(work, 'picture.gif')), 'rds2cast.exe --gif -o made a file')
        else:
            gif_path = os.path.join(work, 'picture.gif')
            with open(gif_path, 'wb') as f:
                f.write(convert(side, ['--gif'] + gif['args'] + [pace, case['recording']], work))
            try:
                gif_check.check_gif(gif_path, work, frames, case['size'], gif['cell'], once='--once' in gif['args'])
            except gif_check.Failed as problem:
                raise Failed('the GIF: %s' % problem)
        check_html(case, work, convert(side, ['--html', pace, case['recording']], work), cast, frames, web)


MARKER_PLACES = "Array.from(document.querySelectorAll('.ap-marker-container')).map(m => parseFloat(m.style.left))"
OVERLAY_SHOWN = ("(o => o !== null && getComputedStyle(o).display !== 'none')"
                 "(document.querySelector('.ap-overlay-start'))")
PAGE_ROWS = "Array.from(document.querySelectorAll('.ap-line')).map(l => l.textContent.replace(/\\s+$/, ''))"


def check_html(case, work, html, cast, frames, web):
    """The page embeds the cast as it is, nothing in it can end its element,
    and, for a case that says so, the player in Chromium has a marker at
    each frame's time and shows the first frame, the next after "]", and the
    last after playing, with no request made."""
    page = html.decode('utf-8')
    start = '<script type="text/plain" id="cast">'
    check(page.count(start) == 1, 'the page holds the cast once')
    embedded = page.split(start, 1)[1].split('</script>', 1)[0]
    check(embedded == cast.decode('utf-8').replace('<', '\\u003c'), 'the page holds otherwise than the cast')
    check(page.lower().count('<script') == 3 and page.lower().count('</script') == 3, 'the page has other scripts')
    titles = []
    in_title = []

    class Titles(HTMLParser):
        def handle_starttag(self, tag, attrs):
            if tag == 'title':
                titles.append('')
                in_title.append(True)

        def handle_endtag(self, tag):
            if tag == 'title':
                in_title.clear()

        def handle_data(self, data):
            if in_title:
                titles[-1] += data
    Titles().feed(page)
    check(titles == [case.get('title', case['recording'])], 'the page\'s title reads %r' % titles)
    if not case.get('player'):
        return
    path = os.path.join(work, 'page.html')
    with open(path, 'wb') as f:
        f.write(html)
    shown = [[row.rstrip() for row in rows] for rows, _ in frames]
    try:
        page = player_page.Page(web, 'file://' + path)
    except player_page.Failed as problem:
        raise Failed('the page in Chromium did not open: %s' % problem)
    try:
        page.wait_for(lambda: page.evaluate(PAGE_ROWS) == shown[0], 'the first frame, as the poster')
        title = case.get('title', case['recording'])
        check(page.evaluate('document.title') == title, 'the title is %r' % page.evaluate('document.title'))
        # A marker on the player's bar at each frame's time, of the whole
        # that the last frame's hold ends (a style's percentage keeps six
        # figures).
        times = [t for t, _ in read_cast(cast)[1]]
        places = [100 * t / (times[-1] + LAST_FRAME_HOLD) for t in times]
        page.wait_for(lambda: page.evaluate(MARKER_PLACES) is not None and
                      len(page.evaluate(MARKER_PLACES)) == len(places), 'the markers on the bar')
        marked = page.evaluate(MARKER_PLACES)
        check(all(abs(a - b) < 1e-3 for a, b in zip(marked, places)),
              'the markers stand at %s%%, the frames at %s%%' % (marked, places))
        # The player takes the keys from the start, with no click on it;
        # and [ and ] reach it from anywhere on the page. A step puts away
        # the play overlay, which would hide the frame stepped to.
        check(page.evaluate(OVERLAY_SHOWN), 'the play overlay is not shown before a step')
        page.press(']', 'BracketRight')
        page.wait_for(lambda: page.evaluate(PAGE_ROWS) == shown[1], 'the next frame after ] on the page as opened')
        page.wait_for(lambda: not page.evaluate(OVERLAY_SHOWN), 'the play overlay to go after a step')
        page.evaluate("document.activeElement.blur()")
        page.press('[', 'BracketLeft')
        page.wait_for(lambda: page.evaluate(PAGE_ROWS) == shown[0], 'the first frame after [ off the player')
        page.press(']', 'BracketRight')
        page.wait_for(lambda: page.evaluate(PAGE_ROWS) == shown[1], 'the next frame after ] off the player')
        page.evaluate("document.querySelector('.ap-wrapper').focus()")
        page.press(' ', 'Space')
        page.wait_for(lambda: page.evaluate(PAGE_ROWS) == shown[-1], 'the last frame, playing')
        requests = [url for url in page.requests if url != page.url]
        check(not requests and not page.exceptions, 'the page asked for %s, raised %s' % (requests, page.exceptions))
    except player_page.Failed as problem:
        now = page.evaluate(PAGE_ROWS)
        differ = [(k, [i for i, f in enumerate(shown) if row == f[k]]) for k, row in enumerate(now)]
        raise Failed('the page in Chromium: %s (it shows %s; the frames each row is of: %s)'
                     % (problem, show(now), show(differ)))
    finally:
        page.close()


# A heavy conversion takes at most CPU_FACTOR times the processor time of an
# ordinary one of about its size (kiroman's recording of frames that each
# redraw the whole picture, made a cast; for a GIF, a GIF of such frames),
# which makes the bound this machine's and this build's, the sanitizers'
# slowness included; and adds to the memory of a conversion of almost
# nothing to the same format at most MEMORY_ADDED_KIB, as rds2cast(1) says:
# the 32 MiB it may make with what it is made with. AddressSanitizer keeps
# a byte of shadow for each eight the program touches: under it the bound is
# 9/8 of that.
CPU_FACTOR = 8
MEMORY_ADDED_KIB = 33 * 1024
# What a conversion of almost nothing takes, its code's and its libraries':
# a GIF's libraries (libgd and what it links) are loaded only for a GIF.
# rds2cast(1) states it, so its bound in all: this and MEMORY_ADDED_KIB.
# The sanitizers' runtimes hold far more of their own.
REST_KIB = dict(cast=5 * 1024, svg=5 * 1024, html=5 * 1024, gif=14 * 1024)
TOO_LARGE = 'の変換結果が 32 MiB を超えます．'
GNU_TIME = '/usr/bin/time'


def random_digits(seed, rows, columns):
    noise = random.Random(seed).randbytes(rows * columns).translate(bytes(b'0123'[b % 4] for b in range(256)))
    return b''.join(noise[r * columns:(r + 1) * columns] + b'\n' for r in range(rows))


def measured(command, args, cwd, env, out_path):
    """Runs the command; its status, standard error, processor seconds and
    peak resident memory (KiB). GNU time forks and execs it itself: a child
    of this process would start its account of memory from a copy of this
    one's. Under AddressSanitizer what is freed is held back in a
    quarantine of up to 256 MiB, which the libraries a GIF is drawn with
    (their images made and freed frame by frame) fill: the memory
    measured is the program's own, with none held back."""
    account = out_path + '.time'
    env = dict(os.environ if env is None else env)
    env['ASAN_OPTIONS'] = ':'.join(o for o in (env.get('ASAN_OPTIONS'), 'quarantine_size_mb=0') if o)
    with open(out_path, 'wb') as out:
        done = subprocess.run([GNU_TIME, '-q', '-o', account, '-f', '%U %S %M'] + command + args, cwd=cwd, env=env,
                              stdout=out, stderr=subprocess.PIPE, timeout=600)
    with open(account) as f:
        user, system, memory_kib = f.read().split()
    return done.returncode, done.stderr, float(user) + float(system), int(memory_kib)


class HeavyBounds:
    """What an ordinary conversion takes on this machine, found once."""

    def __init__(self, side, work):
        frames = b'\n'.join(random_digits(k, 39, 125) for k in range(1500))
        with open(os.path.join(work, 'ordinary.txt'), 'wb') as f:
            f.write(frames)
        done = run(side.kiroman, ['/S', 'ordinary.txt'], work, side.env)
        check(done.returncode == 0, 'kiroman /S ordinary.txt: status %d' % done.returncode)
        out = os.path.join(work, 'made')
        cast_cpu = min(measured(side.rds2cast, ['ordinary.rds'], work, side.env, out)[2] for _ in range(2))
        # A GIF's frame is pixels to draw and pack, not text: its own is
        # the GIF of 100 frames of noise, some 17 MB.
        with open(os.path.join(work, 'ordinary_gif.txt'), 'wb') as f:
            f.write(b'\n'.join(random_digits(k, 39, 125) for k in range(100)))
        done = run(side.kiroman, ['/S', 'ordinary_gif.txt'], work, side.env)
        check(done.returncode == 0, 'kiroman /S ordinary_gif.txt: status %d' % done.returncode)
        gif_status, _, gif_cpu, _ = measured(side.rds2cast, ['--gif', 'ordinary_gif.rds'], work, side.env, out)
        check(gif_status == 0, 'rds2cast --gif ordinary_gif.rds: status %d' % gif_status)
        self.cpu = dict(cast=cast_cpu, svg=cast_cpu, html=cast_cpu, gif=gif_cpu)
        with open(os.path.join(work, 'small.rds'), 'wb') as f:
            f.write(RECORDING)
        # Each format's own: the GIF's libraries and font, the page's
        # player, are there for a recording of almost nothing too.
        self.memory_kib = {format_: measured(side.rds2cast, ([] if format_ == 'cast' else ['--' + format_])
                                             + ['small.rds'], work, side.env, out)[3]
                           for format_ in ('cast', 'svg', 'gif', 'html')}
        if not side.sanitized:
            over = ['%s %d KiB' % (f, kib) for f, kib in self.memory_kib.items() if kib > REST_KIB[f]]
            check(not over, 'a conversion of almost nothing takes more than rds2cast(1) states (%s): %s'
                  % (', '.join('%s %d KiB' % item for item in REST_KIB.items()), ', '.join(over)))


def make_heavy_recording(case, side, work):
    """heavy.rds, and alone.rds: the picture without the frames."""
    block = random_digits(0, 39, 125)
    with open(os.path.join(work, 'picture.txt'), 'wb') as f:
        f.write(block + b'\n' + block)
    done = run(side.kiroman, ['/S', 'picture.txt'], work, side.env)
    check(done.returncode == 0, 'kiroman /S picture.txt: status %d' % done.returncode)
    with open(os.path.join(work, 'picture.rds'), 'rb') as f:
        first, end = f.read().split(FRAME_MARKER)
    with open(os.path.join(work, 'alone.rds'), 'wb') as f:
        f.write(first + end)
    with open(os.path.join(work, 'heavy.rds'), 'wb') as f:
        f.write(first + case['frames']())
        f.write(end)


def memory_added_bound_kib(side):
    return MEMORY_ADDED_KIB * 9 // 8 if side.sanitized else MEMORY_ADDED_KIB


def heavy_conversion_problems(case, format_, side, work, bounds):
    """What is wrong with the conversion of heavy.rds to the format, and its
    figures."""
    args = [] if format_ == 'cast' else ['--' + format_]
    alone = convert_to_stdout(side, args + ['alone.rds'], work)
    out = os.path.join(work, 'made')
    status, error, cpu, memory_kib = measured(side.rds2cast, args + ['heavy.rds'], work, side.env, out)
    with open(out, 'rb') as f:
        made = f.read()
    problems = []
    if case[format_] == 'too large':
        if status != 1 or error.decode('cp932' if side.windows else 'utf-8').strip() != 'heavy.rds ' + TOO_LARGE or made:
            problems.append('status %d, %s, %d bytes made' % (status, show(error), len(made)))
    elif status != 0 or error:
        problems.append('status %d, %s' % (status, show(error)))
    elif format_ in ('cast', 'html'):
        # The page holds the cast's events as they are.
        events, expected = made.count(b', "o", "'), alone.count(b', "o", "') + case['pauses']
        markers = made.count(b', "m", ""]\n')
        # Each event but the end is a frame's, with its marker.
        if events != expected or markers != events - 1:
            problems.append('the cast holds %d events and %d markers, not %d and one fewer' % (events, markers, expected))
    elif format_ == 'gif':
        if not (made.startswith(b'GIF89a') and made.endswith(b';')):
            problems.append('not a whole GIF: %s...%s' % (show(made[:6]), show(made[-1:])))
    else:
        # A style of many classes is one text node of more than libxml2's
        # usual 10 MB: Chromium reads it whole.
        lint = subprocess.run(['xmllint', '--noout', '--huge', out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if lint.returncode != 0:
            problems.append('xmllint: %s' % show(lint.stderr))
        texts, expected = made.count(b'<text'), alone.count(b'<text')
        if case.get('unchanged') and texts != expected:
            problems.append('the SVG holds %d versions of lines, not %d' % (texts, expected))
    if cpu > CPU_FACTOR * bounds.cpu[format_]:
        problems.append('%.2f s of processor time, over %d times the %.2f s of an ordinary conversion'
                        % (cpu, CPU_FACTOR, bounds.cpu[format_]))
    added = memory_kib - bounds.memory_kib[format_]
    if added > memory_added_bound_kib(side):
        problems.append('%d KiB of memory, %d KiB more than a small conversion takes' % (memory_kib, added))
    return ['%s: %s' % (format_, p) for p in problems], '%s %.2f s, %.1f MiB more' % (format_, cpu, added / 1024)


def run_heavy_case(case, side, bounds_of):
    if side.windows:
        return 'not on Windows: the processor time and memory would be Wine\'s'
    with tempfile.TemporaryDirectory(prefix='rds2cast-heavy-') as work:
        bounds = bounds_of(work)
        make_heavy_recording(case, side, work)
        problems, figures = [], []
        for format_ in ('cast', 'svg', 'gif', 'html'):
            found, figure = heavy_conversion_problems(case, format_, side, work, bounds)
            problems += found
            figures.append(figure)
    check(not problems, '\n  '.join(problems))
    print('%s: %s (bounds: %.2f s, a GIF %.2f s, %d MiB more)' % (case['name'], '; '.join(figures),
                                                                  CPU_FACTOR * bounds.cpu['cast'],
                                                                  CPU_FACTOR * bounds.cpu['gif'],
                                                                  memory_added_bound_kib(side) // 1024))
    return None


def run_gif_noise_case(case, side, bounds_of):
    if side.windows:
        return 'not on Windows: no GIF there'
    with tempfile.TemporaryDirectory(prefix='rds2cast-noise-') as work:
        bounds = bounds_of(work)
        with open(os.path.join(work, 'noise.txt'), 'wb') as f:
            f.write(b'\n'.join(random_digits(k, 39, 125) for k in range(case['blocks'])))
        done = run(side.kiroman, ['/S', 'noise.txt'], work, side.env)
        check(done.returncode == 0, 'kiroman /S noise.txt: status %d' % done.returncode)
        out = os.path.join(work, 'made')
        status, error, _, memory_kib = measured(side.rds2cast, ['--gif', '--cell=' + case['cell'], 'noise.rds'], work,
                                                side.env, out)
        with open(out, 'rb') as f:
            made = f.read()
    if case['made'] == 'too large':
        check(status == 1 and error.decode('utf-8').strip() == 'noise.rds ' + TOO_LARGE and not made,
              'status %d, %s, %d bytes made' % (status, show(error), len(made)))
    else:
        check(status == 0 and not error and made.startswith(b'GIF89a') and made.endswith(b';'),
              'status %d, %s, %d bytes made' % (status, show(error), len(made)))
    added = memory_kib - bounds.memory_kib['gif']
    check(added <= memory_added_bound_kib(side), '%d KiB of memory, %d KiB more than a small GIF takes, over %d'
          % (memory_kib, added, memory_added_bound_kib(side)))
    print('%s: %.1f MiB more (bound: %d MiB more)' % (case['name'], added / 1024, memory_added_bound_kib(side) // 1024))
    return None


FONTCONFIG = '''<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>%s</dir><cachedir>%s</cachedir>%s</fontconfig>
'''


def system_face(family):
    """The file of the family's regular face under the system's fontconfig."""
    found = subprocess.run(['fc-match', '-f', '%{family[0]}\\n%{file}', family + ':style=Book,Regular'],
                           stdout=subprocess.PIPE, check=True).stdout.decode().split('\n')
    check(found[0] == family, 'the font %s is needed (Debian packages fonts-dejavu-core, fonts-liberation); '
          'fontconfig gives %s' % (family, found[0]))
    return found[1]


def glyphs_broken(face):
    """A TrueType face whose outlines (its glyf table) are all 0xFF bytes:
    fontconfig still takes it for its family, but no glyph of it is drawn."""
    face = bytearray(face)
    tables = struct.unpack('>H', face[4:6])[0]
    for i in range(tables):
        tag, _, offset, length = struct.unpack('>4sIII', face[12 + 16 * i:28 + 16 * i])
        if tag == b'glyf':
            face[offset:offset + length] = b'\xff' * length
            return bytes(face)
    raise Failed('the face has no glyf table')


def own_fontconfig(case, work, env):
    """The environment under the case's configuration of fontconfig: a
    folder of the system's faces of its families, and its rules."""
    fonts = os.path.join(work, 'fonts')
    os.mkdir(fonts)
    for family in case['fonts']:
        face = system_face(family)
        if case.get('broken_glyphs'):
            with open(face, 'rb') as f:
                broken = glyphs_broken(f.read())
            with open(os.path.join(fonts, os.path.basename(face)), 'wb') as f:
                f.write(broken)
        else:
            os.symlink(face, os.path.join(fonts, os.path.basename(face)))
    path = os.path.join(work, 'fonts.conf')
    with open(path, 'w') as f:
        f.write(FONTCONFIG % (fonts, os.path.join(work, 'font-cache'), case['font_rules']))
    env = dict(env)
    env['FONTCONFIG_FILE'] = path
    return env


def check_made_gif(case, side, work, made):
    """A whole GIF of the case's size; under a configuration of its own, the
    one the system's gives."""
    width, height = case['made_gif']
    check(made[:6] == b'GIF89a' and made[-1:] == b';', 'not a whole GIF: %s...%s' % (show(made[:6]), show(made[-1:])))
    check(made[6:10] == bytes([width & 255, width >> 8, height & 255, height >> 8]),
          'a GIF of %dx%d, not %dx%d' % (made[6] | made[7] << 8, made[8] | made[9] << 8, width, height))
    if 'fonts' in case:
        check(made == run(side.rds2cast, case['args'], work, side.env).stdout,
              'otherwise than the system\'s fontconfig draws it')


def address_space_limit(mib):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (mib << 20, mib << 20))
    return limit


def image_starved(side, args, work, env, below=2):
    """A limit on the address space under which rds2cast starts and takes
    all it takes before the GIF's image, but not the image: 2 MiB under the
    least limit that the GIF is made within, where the image of the largest
    picture (2304 x 2304) is the last large allocation, of some 5 MiB. None
    where the GIF is not made even within 4 GiB (a sanitizer's reserve)."""
    low, high = 16, 4096
    if run(side.rds2cast, args, work, env, preexec=address_space_limit(high)).returncode != 0:
        return None
    while high - low > 1:
        middle = (low + high) // 2
        if run(side.rds2cast, args, work, env, preexec=address_space_limit(middle)).returncode == 0:
            high = middle
        else:
            low = middle
    return address_space_limit(high - below)


def run_bad_input(case, side):
    if side.windows and case.get('posix_only'):
        return 'not on Windows: ' + case['posix_only']
    if case.get('image_starved') and side.sanitized:
        return 'a sanitizer reserves more address space than the limit leaves'

    if side.windows:
        case = dict(case, **case.get('windows', {}))
    with tempfile.TemporaryDirectory(prefix='rds2cast-bad-') as work:
        env = own_fontconfig(case, work, side.env) if 'fonts' in case else side.env
        for name, content in case.get('files', {}).items():
            with open(os.path.join(work, name), 'wb') as f:
                f.write(content)
        for name in case.get('dirs', []):
            os.mkdir(os.path.join(work, name))
        for name, target in case.get('links', {}).items():
            os.symlink(target, os.path.join(work, name))
        for name in case.get('fifos', []):
            os.mkfifo(os.path.join(work, name))
        before = sorted(os.listdir(work))
        preexec = None
        if case.get('image_starved'):
            preexec = image_starved(side, case['args'], work, env, case.get('starved_below', 2))
            check(preexec is not None, 'the GIF is not made within 4 GiB of address space')
        rds2cast = side.rds2cast
        for name in case.get('unreadable', []):
            os.chmod(work, 0o755)
            os.chmod(os.path.join(work, name), 0)
            if os.geteuid() == 0 and not side.windows:
                # Root reads any file: nobody runs a copy of rds2cast it may
                # reach.
                rds2cast = [nobody.copy_for_nobody(side.rds2cast[-1], work)]
                preexec = nobody.as_nobody
        with contextlib.ExitStack() as stack:
            out = stack.enter_context(open(case['stdout_to'], 'wb')) if 'stdout_to' in case else subprocess.PIPE
            err = stack.enter_context(open(case['stderr_to'], 'wb')) if 'stderr_to' in case else subprocess.PIPE
            done = run(rds2cast, case['args'], work, env, stdout=out, preexec=preexec, stderr=err)
        expected = case['message'] + (USAGE if case.get('usage') else b'')
        expected_stdout = case.get('stdout', b'')
        if not side.windows:
            expected, expected_stdout = as_companion_writes(expected), as_companion_writes(expected_stdout)
        check(done.returncode == case['status'], 'status %d, expected %d' % (done.returncode, case['status']))
        check('stderr_to' in case or done.stderr == expected, 'said\n    %s\n    expected\n    %s' % (show(done.stderr), show(expected)))
        if 'made_gif' in case:
            check_made_gif(case, side, work, done.stdout)
        elif 'stdout_to' not in case:
            check(done.stdout == expected_stdout, 'wrote %s' % show(done.stdout))
        if case.get('left'):
            check(sorted(os.listdir(work)) == before, 'the directory holds %s' % sorted(os.listdir(work)))
            for name, content in case.get('files', {}).items():
                with open(os.path.join(work, name), 'rb') as f:
                    check(f.read() == content, '%s was changed' % name)
        # A sanitized build checks for leaks at every exit; valgrind checks
        # the others where a case asks, as the failure leaves libraries half
        # set up.
        if case.get('leaks_checked') and not side.windows and not side.sanitized:
            if not shutil.which('valgrind'):
                check(os.environ.get('CI') != 'true', 'valgrind is missing (Debian package valgrind)')
                print('NOT RUN the leak check of %r: valgrind is missing (Debian package valgrind)' % case['name'])
                return None
            watched = run(['valgrind', '-q', '--leak-check=full', '--errors-for-leak-kinds=definite,indirect',
                           '--error-exitcode=99'] + rds2cast, case['args'], work, env, preexec=preexec, timeout=300)
            check(watched.returncode == case['status'] and watched.stdout == expected_stdout,
                  'under valgrind: status %d, %s' % (watched.returncode, show(watched.stderr[-600:])))
    return None


def kiroman_frames_autowrap(side):
    """Whether this kiroman frames a run on a terminal with autowrap off and
    on (kiroman's own change, which may not have come yet)."""
    with tempfile.TemporaryDirectory(prefix='rds2cast-probe-') as work:
        with open(os.path.join(work, 'p.rds'), 'wb') as f:
            f.write(b'*        *\r\n\x1a')
        got, status, _, _ = real_terminal.play_step_by_step(side.kiroman, 'p.rds', [''], work)
        check(status == 0, 'kiroman /V on a terminal: status %d' % status)
        return got.startswith(AUTOWRAP_OFF.encode())


def run_all(side, wanted):
    passed = failed = 0
    not_run = []
    started = time.monotonic()
    cases = [case for case in RECORDINGS + HEAVY + GIF_NOISE + BAD_INPUTS if picked(case, wanted)]
    with_pages = any(case in RECORDINGS for case in cases)
    framed = True if side.windows or not with_pages else kiroman_frames_autowrap(side)
    if not framed:
        print('kiroman does not frame a terminal run with autowrap yet: compared without the frame')
    bounds = []

    def bounds_of(work):
        if not bounds:
            bounds.append(HeavyBounds(side, work))
        return bounds[0]

    with tempfile.TemporaryDirectory(prefix='rds2cast-web-') as web_work:
        web = browser.Browser(web_work)
        for case in cases:
            try:
                if case in RECORDINGS:
                    reason = run_recording_case(case, side, web, framed)
                elif case in HEAVY:
                    reason = run_heavy_case(case, side, bounds_of)
                elif case in GIF_NOISE:
                    reason = run_gif_noise_case(case, side, bounds_of)
                else:
                    reason = run_bad_input(case, side)
            except (Failed, subprocess.TimeoutExpired, json.JSONDecodeError, UnicodeDecodeError) as problem:
                failed += 1
                print('FAIL %s\n  %s' % (case['name'], problem))
                continue
            if reason:
                not_run.append('%s (%s)' % (case['name'], reason))
            else:
                passed += 1
        if with_pages:
            # The pages rendered made no request, and the log would have
            # shown one.
            for what, page_check in (('no request leaves the SVG', lambda: no_page_requests(web)),
                                     ('the request log catches a fetch',
                                      lambda: check_request_log_catches_a_fetch(web_work))):
                try:
                    page_check()
                    passed += 1
                except Failed as problem:
                    failed += 1
                    print('FAIL %s\n  %s' % (what, problem))
    for n in not_run:
        print('NOT RUN %s' % n)
    print('%d passed, %d failed, %d not run, in %.1f s' % (passed, failed, len(not_run), time.monotonic() - started))
    return 1 if failed or not passed else 0


def no_page_requests(web):
    requests = web.page_requests()
    check(not requests, 'a page made requests: %s' % requests)


def check_request_log_catches_a_fetch(work):
    """The log of requests would show one an SVG makes: the check above can
    fail."""
    web = browser.Browser(work)
    path = os.path.join(work, 'fetching.svg')
    with open(path, 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">'
                '<image href="http://example.invalid/a.png" width="5" height="5"/></svg>')
    web.render_file(path, os.path.join(work, 'fetching.png'), (500, 200), 100)
    check(web.page_requests() == ['http://example.invalid/a.png'], 'the log shows %s' % web.page_requests())


def main():
    print_groups_if_asked(RECORDINGS + HEAVY + GIF_NOISE + BAD_INPUTS)
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    rds2cast, kiroman = [os.path.abspath(p) if os.path.exists(p) else p for p in sys.argv[1:3]]
    wanted = sys.argv[3:]
    for tool in ('asciinema', 'chromium', 'xmllint', GNU_TIME, 'identify', 'convert', 'fc-match'):
        if not shutil.which(tool):
            sys.exit('%s is needed (Debian packages asciinema, chromium, libxml2-utils, time, imagemagick, '
                     'fontconfig)' % tool)
    if rds2cast.lower().endswith('.exe'):
        with wine_session() as (loader, system):
            sys.exit(run_all(OnWine(loader, system, rds2cast, kiroman), wanted))
    sys.exit(run_all(Native(rds2cast, kiroman), wanted))


if __name__ == '__main__':
    main()
