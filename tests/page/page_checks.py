"""kiroman.html in headless Chromium, from file://, held against the native
commands: a map's stereogram is kiroman /P's listing, its downloads are
kiroman /S's recording and rds2cast's cast, SVG and page, a picture's map
is kiromap's, a VP9 clip and the fake camera move; no request leaves the
page. How soon the first stereogram shows is measured and said, not held to.

  page_checks.py PAGE KIROMAN KIROMAP RDS2CAST SAMPLES AXE
"""
import io
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

from devtools import Chromium

PAGE, KIROMAN, KIROMAP, RDS2CAST, SAMPLES, AXE = (os.path.abspath(a) for a in sys.argv[1:7])
WORK = tempfile.mkdtemp(prefix='kiroman-page-')
URL = 'file://' + os.path.abspath(PAGE)
# What a page from a file may ask for without leaving the machine.
LOCAL = ('file:', 'data:', 'blob:', 'about:')

failures = []
browsers = []


def check(what, holds, detail=''):
    print(('ok   ' if holds else 'FAIL ') + what + ('' if holds else ': ' + detail))
    if not holds:
        failures.append(what)


def native(command, folder, stdout=None):
    with open(os.devnull, 'rb') as nothing:
        done = subprocess.run(command, cwd=folder, stdin=nothing, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120)
    return done.stdout


def browser(more=()):
    chromium = Chromium(WORK, more)
    browsers.append(chromium)
    chromium.navigate(URL)
    chromium.until('window.kiromanFirstShown !== undefined')
    return chromium


def shown(chromium):
    return chromium.evaluate("document.getElementById('stereogram').textContent")


def status(chromium):
    return chromium.evaluate("document.getElementById('status').textContent")


def taken(chromium, path, name):
    """The file given to the page, once it has shown what it made of it."""
    chromium.give_file(path)
    said = chromium.until("/^%s: |error/.test(document.getElementById('status').textContent + "
                          "document.getElementById('status').className)" % name,
                          "document.getElementById('status').textContent")
    return said


def first_frame(chromium):
    """Paused on the first frame."""
    chromium.evaluate("(function () { var play = document.getElementById('play');"
                      " if (play.textContent !== 'play') play.click();"
                      " for (var i = 0; i < 100000 && !/^frame 1 of/.test("
                      "document.getElementById('frame-number').textContent); i++)"
                      " document.getElementById('back').click(); })()")
    return shown(chromium)


def as_shown(listing):
    return listing.decode('ascii').replace('\r\n', '\n').rstrip('\n')


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def gif_frames(data):
    """A GIF's size and its frames' times, as Pillow decodes it."""
    picture = Image.open(io.BytesIO(data))
    times = []
    try:
        while True:
            picture.load()
            times.append(picture.info.get('duration'))
            picture.seek(picture.tell() + 1)
    except EOFError:
        pass
    return picture.size, times


def gif_case(name, folder, gif):
    """The page's GIF has rds2cast's frames and times, at its size, and is
    near what gifsicle makes of it."""
    made = native([RDS2CAST, '--gif', '/V9', name + '.rds'], folder)
    check(name + ': the gif download has rds2cast\'s frames and times', gif_frames(gif) == gif_frames(made),
          '%s against %s' % (gif_frames(gif), gif_frames(made)))
    write(os.path.join(folder, name + '.gif'), gif)
    optimised = subprocess.run(['gifsicle', '-O3', name + '.gif'], cwd=folder, stdout=subprocess.PIPE,
                               check=True, timeout=120).stdout
    check(name + ': the gif is within 1.1 times gifsicle -O3', len(gif) <= 1.1 * len(optimised),
          '%d bytes, gifsicle %d' % (len(gif), len(optimised)))


def maps_case(chromium):
    """Each map's stereogram and its downloads against the commands'."""
    folder = os.path.join(WORK, 'maps')
    os.makedirs(folder, exist_ok=True)
    widest = ''.join(''.join(str((x * y // 7 + x // 9) % 10 if 20 < x < 110 else 0) for x in range(125)) + '\r\n'
                     for y in range(39))
    maps = [
        ('square', open(os.path.join(SAMPLES, 'practice', '01_square_on_step.txt'), 'rb').read()),
        ('widest', widest.encode()),
        ('rising', open(os.path.join(SAMPLES, 'rising_square.txt'), 'rb').read()),
    ]
    for name, data in maps:
        # Afresh: a page may download only a few files at once without
        # asking, however they are asked for.
        chromium.navigate(URL)
        chromium.until('window.kiromanFirstShown !== undefined')
        path = os.path.join(folder, name + '.txt')
        write(path, data)
        said = taken(chromium, path, name)
        check(name + ': taken', said.startswith(name + ': '), said)
        listing = native([KIROMAN, '/P', name + '.txt'], folder)
        check(name + ': the stereogram is kiroman /P\'s listing', first_frame(chromium) == as_shown(listing),
              repr(first_frame(chromium)[:300]))
        if name == 'rising':
            # Keys on the stereogram step it, as the buttons do.
            chromium.evaluate("document.getElementById('stereogram').focus()")
            for key, code in (('ArrowRight', 39), ('ArrowRight', 39), ('ArrowLeft', 37)):
                for kind in ('keyDown', 'keyUp'):
                    chromium.page('Input.dispatchKeyEvent', type=kind, key=key, code=key, windowsVirtualKeyCode=code)
            check('the arrow keys step the animation', chromium.evaluate(
                "document.getElementById('frame-number').textContent").startswith('frame 2 of'))
        got, data_back = chromium.download('map')
        check(name + ': the map download is the map', data_back == data and got == name + '.txt', got)
        native([KIROMAN, '/S', name + '.txt'], folder)
        recorded = open(os.path.join(folder, name + '.rds'), 'rb').read()
        got, rds = chromium.download('rds')
        check(name + ': the rds download is kiroman /S\'s file', rds == recorded and got == name + '.rds',
              '%s, %d bytes against %d' % (got, len(rds), len(recorded)))
        for kind, option, suffix in (('cast', [], '.cast'), ('svg', ['--svg'], '.svg'),
                                     ('html', ['--html'], '.html')):
            made = native([RDS2CAST] + option + ['/V9', name + '.rds'], folder)
            got, cast = chromium.download(kind)
            check('%s: the %s download is rds2cast\'s' % (name, kind), cast == made and got == name + suffix,
                  '%s, %d bytes against %d' % (got, len(cast), len(made)))
        got, gif = chromium.download('gif')
        check(name + ': the gif download is named', got == name + '.gif', got)
        gif_case(name, folder, gif)
    # The square seen with crossed eyes, its depth inside out within its
    # digits, and the map it hides revealed.
    chromium.navigate(URL)
    chromium.until('window.kiromanFirstShown !== undefined')
    square = maps[0][1].decode()
    used = sorted(set(c for c in square if c.isdigit()))
    crossed = ''.join(str(int(used[0]) + int(used[-1]) - int(c)) if c.isdigit() else c for c in square)
    write(os.path.join(folder, 'crossed.txt'), crossed.encode())
    taken(chromium, os.path.join(folder, 'square.txt'), 'square')
    chromium.evaluate("document.getElementById('crossed').click()")
    check('crossed eyes show the depth inside out', first_frame(chromium) == as_shown(
        native([KIROMAN, '/P', 'crossed.txt'], folder)), repr(first_frame(chromium)[:200]))
    chromium.evaluate("document.getElementById('crossed').click()")
    write(os.path.join(folder, 'listing.txt'), native([KIROMAN, '/P', 'square.txt'], folder))
    chromium.evaluate("document.getElementById('reveal').click()")
    check('the reveal shows kiromap --reveal\'s map', shown(chromium) == as_shown(
        native([KIROMAP, '--reveal', 'listing.txt'], folder)), repr(shown(chromium)[:200]))
    chromium.evaluate("document.getElementById('reveal').click()")
    # An edit is drawn at once: a nearer block in the map's last row.
    chromium.evaluate("(function () { var e = document.getElementById('editor');"
                      " e.value = e.value.replace(/0000000000\\n?$/, '5555555555');"
                      " e.dispatchEvent(new Event('input')); })()")
    edited = chromium.evaluate("document.getElementById('editor').value").replace('\n', '\r\n')
    path = os.path.join(folder, 'edited.txt')
    write(path, edited.encode())
    check('an edit redraws the stereogram', first_frame(chromium) == as_shown(native([KIROMAN, '/P', 'edited.txt'],
                                                                                       folder)))
    # A map kiroman refuses is said, and leaves the stereogram as it was.
    before = shown(chromium)
    path = os.path.join(folder, 'bad.txt')
    write(path, b'0123\r\n01x3\r\n')
    said = taken(chromium, path, 'bad')
    check('a map of a letter is refused', 'not a digit' in said and shown(chromium) == before, said)
    accessible(chromium, 'with a failure said')


def pictures_case(chromium):
    """A PNG and an animated GIF made maps as kiromap makes them."""
    folder = os.path.join(WORK, 'pictures')
    os.makedirs(folder, exist_ok=True)
    picture = Image.new('RGB', (200, 120), (20, 20, 20))
    draw = ImageDraw.Draw(picture)
    draw.ellipse((40, 10, 160, 110), fill=(200, 200, 200))
    draw.rectangle((80, 40, 120, 80), fill=(255, 255, 255))
    picture.save(os.path.join(folder, 'disc.png'))
    picture.save(os.path.join(folder, 'plate.bmp'))
    # An animated PNG whose disc moves, one frame a tenth of a second.
    moved = []
    for x in range(0, 60, 20):
        frame = Image.new('RGB', (160, 96), (0, 0, 0))
        ImageDraw.Draw(frame).ellipse((20 + x, 16, 84 + x, 80), fill=(230, 230, 230))
        moved.append(frame)
    moved[0].save(os.path.join(folder, 'moving.png'), save_all=True, append_images=moved[1:], duration=100, loop=0)
    moved[0].save(os.path.join(folder, 'rolling_on.webp'), save_all=True, append_images=moved[1:], duration=100,
                  loop=0, lossless=True)
    shutil.copy(os.path.join(SAMPLES, 'rolling.gif'), os.path.join(folder, 'rolling.gif'))
    for name, file, frames in (('disc', 'disc.png', 1), ('plate', 'plate.bmp', 1), ('moving', 'moving.png', 3),
                               ('rolling_on', 'rolling_on.webp', 3), ('rolling', 'rolling.gif', 0)):
        said = taken(chromium, os.path.join(folder, file), name)
        check(file + ': taken', said.startswith(name + ': ') and (
            frames == 0 or said.startswith('%s: %d frame' % (name, frames))), said)
        made = native([KIROMAP, file], folder)
        got, data = chromium.download('map')
        check(file + ': the map download is kiromap\'s', data == made and len(made) > 0,
              '%d bytes against %d' % (len(data), len(made)))


def recording_case(chromium):
    """A recording kiroman /S made plays in the page: its first frame is the
    listing, its map download kiromap --reveal's of it, its casts
    rds2cast's; one that is no recording is said."""
    folder = os.path.join(WORK, 'recording')
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(SAMPLES, 'rising_square.txt'), os.path.join(folder, 'played.txt'))
    native([KIROMAN, '/S', 'played.txt'], folder)
    listing = native([KIROMAN, '/P', 'played.txt'], folder)
    write(os.path.join(folder, 'listing.txt'), listing)
    said = taken(chromium, os.path.join(folder, 'played.rds'), 'played')
    frames = native([RDS2CAST, '--gif', '/V9', 'played.rds'], folder)
    check('a recording is taken with its frames', said == 'played: a recording of %d frames'
          % len(gif_frames(frames)[1]), said)
    check('a recording\'s first frame is the listing', first_frame(chromium) == as_shown(listing),
          repr(first_frame(chromium)[:300]))
    got, data = chromium.download('map')
    check('a recording\'s map download is kiromap --reveal\'s', data == native([KIROMAP, '--reveal', 'listing.txt'],
                                                                              folder), '%d bytes' % len(data))
    got, cast = chromium.download('svg')
    check('a recording\'s svg download is rds2cast\'s', cast == native([RDS2CAST, '--svg', '/V9', 'played.rds'],
                                                                      folder), got)
    write(os.path.join(folder, 'bad.rds'), b'\x00\x01 not a recording')
    said = taken(chromium, os.path.join(folder, 'bad.rds'), 'bad')
    check('a file that is no recording is said', chromium.evaluate(
        "document.getElementById('status').className") == 'error' and first_frame(chromium) == as_shown(listing), said)


def word_case(chromium):
    """A word in each of two FIGlet fonts: its map is kiromap --art's of the
    art the page drew."""
    folder = os.path.join(WORK, 'word')
    os.makedirs(folder, exist_ok=True)
    for font in ('Standard', 'Slant'):
        chromium.evaluate("(function () { var f = document.getElementById('font'); f.value = %s;"
                          " f.dispatchEvent(new Event('change')); var w = document.getElementById('word');"
                          " w.value = 'Kiro'; w.dispatchEvent(new Event('input')); })()" % json.dumps(font))
        said = chromium.until("/^Kiro: |error/.test(document.getElementById('status').textContent + "
                              "document.getElementById('status').className)",
                              "document.getElementById('status').textContent")
        art = chromium.evaluate("figlet.textSync('Kiro', {font: %s})" % json.dumps(font))
        write(os.path.join(folder, font + '.txt'), art.encode())
        made = native([KIROMAP, '--art', font + '.txt'], folder)
        got, data = chromium.download('map')
        check('the word in %s: its map is kiromap --art\'s' % font,
              said.startswith('Kiro: ') and data == made and art.count('\n') > 3,
              '%s; %d bytes against %d' % (said, len(data), len(made)))


def too_large_case(chromium):
    """A still one pixel past kiromap's bound is refused, as kiromap refuses
    it, and what is shown stays."""
    folder = os.path.join(WORK, 'large')
    os.makedirs(folder, exist_ok=True)
    Image.new('1', (8193, 8192), 1).save(os.path.join(folder, 'vast.png'))
    before = first_frame(chromium)
    said = taken(chromium, os.path.join(folder, 'vast.png'), 'vast')
    with open(os.devnull, 'rb') as nothing:
        refused = subprocess.run([KIROMAP, 'vast.png'], cwd=folder, stdin=nothing, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, timeout=120).returncode
    check('a picture past the bound is refused', refused != 0 and '8193 x 8192' in said and
          first_frame(chromium) == before,
          said)


def moving(chromium, start):
    """Waits until the stereogram shown differs from start: it moves."""
    return chromium.until("document.getElementById('stereogram').textContent !== %s" % json.dumps(start))


def clip_case(chromium):
    folder = os.path.join(WORK, 'clip')
    os.makedirs(folder, exist_ok=True)
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=160x120:rate=10:duration=2',
                    '-c:v', 'libvpx-vp9', '-pix_fmt', 'yuv420p', os.path.join(folder, 'clip.webm')], check=True,
                   timeout=120)
    said = taken(chromium, os.path.join(folder, 'clip.webm'), 'clip')
    # kiromap's map of it: a block of rows a frame, a blank line between.
    blocks = native([KIROMAP, 'clip.webm'], folder).decode().replace('\r\n', '\n').strip('\n').split('\n\n')
    check('a VP9 clip is taken at 10 frames a second, as kiromap takes it',
          said.startswith('clip: %d frames' % len(blocks)) and len(blocks) == 20, '%s; kiromap %d' % (said, len(blocks)))
    start = first_frame(chromium)
    chromium.evaluate("document.getElementById('play').click()")
    check('a VP9 clip plays as a moving stereogram', moving(chromium, start))


def camera_case():
    chromium = browser(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'])
    before = shown(chromium)
    chromium.evaluate("document.getElementById('camera').click()")
    chromium.until("document.getElementById('status').textContent.indexOf('camera') >= 0")
    start = chromium.until("document.getElementById('stereogram').textContent !== %s" % json.dumps(before),
                           "document.getElementById('stereogram').textContent")
    check('the fake camera gives a moving stereogram', moving(chromium, start))
    said = status(chromium)
    check('the camera is not refused', 'could not' not in said, said)


def accessible(chromium, what):
    """axe-core finds no violation in the page as it is."""
    if not os.path.exists(AXE):
        check(what + ': axe-core finds no violation', False, AXE + ' is not fetched: run tools/fetch-player')
        return
    with open(AXE, encoding='utf-8') as f:
        chromium.evaluate(f.read() + '\n;0')
    violations = chromium.evaluate("axe.run(document).then(function (r) { return r.violations.map(function (v) {"
                                   " return v.id + ': ' + v.nodes.map(function (n) { return n.target.join(' '); })"
                                   ".join(', '); }); })")
    check(what + ': axe-core finds no violation', violations == [], '; '.join(violations))


def first_shown():
    """Milliseconds from navigation to the first stereogram, 5 times."""
    times = []
    chromium = browsers[0]
    for _ in range(5):
        chromium.navigate(URL)
        times.append(chromium.until('window.kiromanFirstShown !== undefined', 'window.kiromanFirstShown'))
    print('first stereogram, ms from navigation: %s (median %.1f)' % (
        ', '.join('%.1f' % t for t in times), statistics.median(times)))


def main():
    try:
        chromium = browser()
        check('the page shows a stereogram as it opens', len(shown(chromium).split('\n')) > 2)
        accessible(chromium, 'as it opens')
        maps_case(chromium)
        pictures_case(chromium)
        too_large_case(chromium)
        chromium.navigate(URL)
        chromium.until('window.kiromanFirstShown !== undefined')
        word_case(chromium)
        chromium.navigate(URL)
        chromium.until('window.kiromanFirstShown !== undefined')
        recording_case(chromium)
        clip_case(chromium)
        camera_case()
        first_shown()
        asked = [url for b in browsers for url in b.requests]
        leaving = [url for url in asked if not url.startswith(LOCAL)]
        check('no request leaves the page (%d made)' % len(asked), asked and not leaving, ', '.join(leaving[:5]))
    finally:
        for chromium in browsers:
            chromium.close()
        if not failures:
            shutil.rmtree(WORK, ignore_errors=True)
    size = os.path.getsize(PAGE)
    print('the page: %d bytes' % size)
    check('the page is within 1 MB', size <= 1 << 20, str(size))
    if failures:
        print('%d failed' % len(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
