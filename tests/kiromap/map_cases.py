"""The cases of kiromap's end-to-end table.

Each case is a dict:
  name        unique; the runner can pick cases by a part of it
  args        the arguments after the program's name
  files       {name: bytes} written into an empty working directory first
  dirs        directories to make there
  stdin       bytes on standard input (none: it is empty)
  status      the expected exit status
  stdout      the exact bytes expected, or a function of them that returns a
              problem (a string) or None
  stderr      the exact bytes expected on standard error (b'': none)
  round_trip  the map goes through kiroman /P and kiromap --reveal, block by
              block, and must come back cell for cell away from depth drops
  posix_only  why the case cannot run under Wine, where it cannot
  group       the section it stands in, which ctest runs as one entry
  seconds     the run must end within this many seconds (a bound on its work)
  max_rss_mib the run's peak resident memory must stay within this (Linux)
  cpu_seconds the run may use at most this much CPU time, user and system
              (getrusage), Wine's own included: a bound on its work that a
              loaded machine does not stretch
  windows     fields that stand in for the case's own under Wine, where the
              Windows build reads fewer formats
  output      (name, args): the file -o names must hold exactly what
              standard output gets of a run with args
  left        {name: bytes}: what the working directory holds after the run,
              besides the files, dirs and output it was given (a file beside
              a name, left behind, fails the case); a link's bytes are those
              it leads to
  links       {name: target}: symbolic links to make there
  fifos       FIFOs to make there
"""
import os
import re
import struct
import unicodedata

import pictures as p
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s):
    """The system's text as it reaches a file or a pipe: CP932, CR LF."""
    return s.replace('\n', '\r\n').encode('cp932')


def fixture(name):
    with open(os.path.join(HERE, 'fixtures', name), 'rb') as f:
        return f.read()


READ_HERE = 'PNG, JPEG, GIF, BMP, PNM (PBM, PGM, PPM), PAM, WebP, TIFF'
READ_ON_WINDOWS = 'PNG, JPEG, GIF, BMP, TIFF'


def usage(read_here):
    return text(
        '\nKIROMAP Ver.1.00 : キャラクタＲＤＳの原図の作成\n'
        '\nUsage: KIROMAP [オプション] <画像ファイル名>...\n'
        '       KIROMAP --art [--depth MIN-MAX] [--ink D] [--margin N] [--width N] [--rows N] [--largest]\n'
        '               [<ファイル名>...]\n'
        '       KIROMAP --reveal [<ファイル名>...]\n\n'
        '    --invert        : 手前と奥を入れ替える（--absolute では黒が手前，白が奥）\n'
        '    --absolute      : 明るさをそのまま深さにする（白が手前）．既定では画像の使う\n'
        '                      明るさを深さ全体に広げ，縁に多い明るさを地として奥にする\n'
        '    --as KIND       : photo は写真として主題を地の前に立て，depth は明るさを\n'
        '                      深さとする（既定 auto：不透明で色のある静止画は photo）\n'
        '    --depth MIN-MAX : 使う深さの数字（0～9，既定 0-2）\n'
        '    --levels N      : 深さの段階の数（2～10，既定 MIN から MAX までの全部）\n'
        '    --width N       : 横の桁数（1～125）．--art では絵は伸ばさず，左右に余白を置く\n'
        '    --rows N        : 縦の行数（1～39）\n'
        '    --largest       : KIROMAN の描ける最大（125 桁 39 行）に合わせる．既定では\n'
        '                      使っている端末（なければ 80 桁 24 行）に合わせる\n'
        '    --fps N         : ビデオと動画から 1 秒に取る面の数（1～30，既定 10）\n'
        '    --start T       : ビデオのこの時刻から取る（秒，または 分:秒）\n'
        '    --duration T    : ビデオからこの長さだけ取る（秒，または 分:秒）\n'
        '    --art           : テキストアートを原図にする（空白が奥，数字はその深さ）\n'
        '    --ink D         : --art で空白と数字以外の文字の深さ（既定 MAX）\n'
        '    --margin N      : --art で左右に置く奥の余白の桁数（0～62，既定 奥の周期の 2 倍）\n'
        '    --reveal        : KIROMAN /P の一覧から隠れた原図を取り出す\n'
        '    -o FILE         : 原図を FILE に書く（--output FILE も同じ．省略時は標準出力）\n'
        '    --verbose       : 読めないときの知らせにライブラリの言う理由を添える\n'
        '    --help          : この説明\n'
        '    --version       : 版数\n'
        '    読める画像は %s（形式は名前でなく中身で見分ける）\n'
        '    ファイル名 - と省略（--art，--reveal）は標準入力です．原図は標準出力へ．\n\n' % read_here)


USAGE = usage(READ_HERE)
# The Windows build's lists the formats it reads.
USAGE_ON_WINDOWS = usage(READ_ON_WINDOWS)


def blocks_of(stdout):
    """The map's blocks, each a list of rows, from its CR LF text."""
    if not stdout.endswith(b'\r\n') or b'\n' in stdout.replace(b'\r\n', b''):
        return None
    lines = stdout[:-2].decode('ascii').split('\r\n')
    blocks, block = [], []
    for line in lines:
        if line:
            block.append(line)
        elif block:
            blocks.append(block)
            block = []
    blocks.append(block)
    return blocks


def shaped(check):
    """A stdout check on the blocks of a well-formed depth map."""
    def run(stdout):
        blocks = blocks_of(stdout)
        if not blocks or any(not b for b in blocks):
            return 'not a depth map of CR LF lines and blank-line blocks'
        for b in blocks:
            if len(b) > 39 or any(len(r) > 125 or not r.isdigit() for r in b):
                return 'a block beyond 39 rows of 125 digits'
        return check(blocks)
    return run


def size_is(width, rows, count=1):
    def check(blocks):
        got = [(len(b[0]), len(b)) for b in blocks]
        if any(len(r) != len(b[0]) for b in blocks for r in b):
            return 'rows of one block differ in length'
        if got != [(width, rows)] * count:
            return 'blocks of %s, expected %d of %dx%d' % (got, count, width, rows)
        return None
    return shaped(check)


def digits_are(expected):
    """Every block's set of digits, and what stands at its corner and middle."""
    corner, middle, used = expected

    def check(blocks):
        for b in blocks:
            found = (b[0][0], b[len(b) // 2][len(b[0]) // 2], ''.join(sorted(set(''.join(b)))))
            if found != (corner, middle, used):
                return 'corner, middle and digits %s, expected %s' % (found, expected)
        return None
    return shaped(check)


def same_map_as(other_stdout):
    return lambda stdout: None if stdout == other_stdout else 'differs from the map it should equal'


def rising(blocks):
    row = blocks[0][0]
    return None if list(row) == sorted(row) else 'the ramp does not rise from left to right: %s' % row


SHADES = {'LIGHT SHADE': 1, 'MEDIUM SHADE': 2, 'DARK SHADE': 3}
EIGHTHS = ['ONE EIGHTH', 'ONE QUARTER', 'THREE EIGHTHS', 'HALF', 'FIVE EIGHTHS', 'THREE QUARTERS', 'SEVEN EIGHTHS']


def block_quarters(c):
    """What a block element inks of each quarter of its cell (upper left,
    upper right, lower left, lower right), in quarters of it, worked out from
    its Unicode name on a cell of 8 x 8 points; None for other characters."""
    name = unicodedata.name(c, '')
    if name in SHADES:
        return [SHADES[name]] * 4
    inked = None
    words = re.fullmatch(r'(UPPER|LOWER|LEFT|RIGHT) (.+?) BLOCK', name)
    if name == 'FULL BLOCK':
        inked = lambda x, y: True  # noqa: E731
    elif words and words.group(2) in EIGHTHS:
        eighths = 1 + EIGHTHS.index(words.group(2))
        inked = {'UPPER': lambda x, y: y < eighths, 'LOWER': lambda x, y: y >= 8 - eighths,
                 'LEFT': lambda x, y: x < eighths, 'RIGHT': lambda x, y: x >= 8 - eighths}[words.group(1)]
    elif name.startswith('QUADRANT '):
        parts = name[len('QUADRANT '):].split(' AND ')
        inked = lambda x, y: ('UPPER' if y < 4 else 'LOWER') + (' LEFT' if x < 4 else ' RIGHT') in parts  # noqa: E731
    if inked is None:
        return None
    return [sum(inked(x, y) for x in range(qx, qx + 4) for y in range(qy, qy + 4)) // 4
            for qy in (0, 4) for qx in (0, 4)]


def art_map(art, far='0', ink='2', width=None):
    """What the art should give, from its characters: a space the far plane,
    a digit its own depth, anything else the ink; colour sequences dropped,
    rows padded with the far plane. Art with a block element in it is read
    at two cells across and two down a character, each cell as deep as the
    share of its quarter that the character inks (short of the ink)."""
    rows = [re.sub(r'\x1b\[[0-9;]*m', '', line) for line in art.decode('utf-8').split('\n')]
    while rows and not rows[-1]:
        rows.pop()
    width = width or max(len(r) for r in rows)
    scale = 2 if any(block_quarters(c) for r in rows for c in r) else 1

    def quarters(c):
        shares = block_quarters(c)
        if shares:
            return [str(int(far) + (int(ink) - int(far)) * share // 4) for share in shares]
        return [far if c == ' ' else c if c.isdigit() else ink] * 4

    cells = []
    for r in rows:
        laid = [quarters(c) for c in r.ljust(width)]
        for sub_row in range(scale):
            cells.append(''.join(''.join(q[sub_row * 2:sub_row * 2 + scale]) for q in laid))
    return ''.join(r + '\r\n' for r in cells).encode()


CASES = []
GROUP = []  # the section the cases below stand in


def group(name):
    GROUP[:] = [name]


def case(name, args, status, stdout=b'', stderr=b'', **more):
    CASES.append(dict(name=name, args=args, status=status, stdout=stdout, stderr=stderr, group=GROUP[0], **more))


DISC = p.encoded(p.disc(), 'PNG')
RAMP = p.encoded(p.ramp(), 'PNG')
FRAMES = p.moving_disc_frames()

# --- pictures: size and aspect ------------------------------------------------
group('picture_size')
# A cell is about twice as tall as it is wide: a row stands for two pixels'
# height. --largest is the largest size within 125 x 39 that keeps the
# aspect; with no terminal (as here) the default fits 80 x 22.
for (w, h), args, size in [
        ((200, 100), ['--largest'], (125, 31)),
        ((100, 100), ['--largest'], (78, 39)),
        ((1000, 100), ['--largest'], (125, 6)),
        ((10, 400), ['--largest'], (2, 39)),
        ((16, 8), ['--largest'], (125, 31)),  # a small picture is scaled up
        ((200, 100), [], (80, 20)),
        ((100, 100), [], (44, 22)),
        ((1000, 100), [], (80, 4)),
        ((200, 100), ['--width', '40'], (40, 10)),
        ((200, 100), ['--rows=10'], (40, 10)),
        ((200, 100), ['--width', '30', '--rows', '5'], (30, 5)),
        ((10, 400), ['--width=125'], (125, 39)),  # the rows the aspect wants, within 39
]:
    case('size of a %dx%d picture %s' % (w, h, ' '.join(args)), args + ['pic.png'], 0, size_is(*size),
         files={'pic.png': p.encoded(p.disc(size=(w, h), box=(0, 0, w - 1, h - 1)), 'PNG')})

# --- pictures: depth ----------------------------------------------------------
group('picture_depth')
case('white is near, black the far plane', ['disc.png'], 0, digits_are(('0', '2', '012')), files={'disc.png': DISC},
     round_trip=True)
case('--invert makes black near', ['--invert', 'disc.png'], 0, digits_are(('2', '0', '012')),
     files={'disc.png': DISC}, round_trip=True)
case('--depth chooses the digits', ['--depth', '3-7', 'disc.png'], 0, digits_are(('3', '7', '34567')),
     files={'disc.png': DISC}, round_trip=True)
case('--levels spreads its steps over the range', ['--depth=0-9', '--levels', '4', 'ramp.png'], 0,
     digits_are(('0', '6', '0369')), files={'ramp.png': RAMP}, round_trip=True)
case('a ramp rises through every digit', ['--depth', '0-9', 'ramp.png'], 0, shaped(rising),
     files={'ramp.png': RAMP}, round_trip=True)
case('a cone round trip', ['--depth', '0-4', 'cone.png'], 0, digits_are(('0', '4', '01234')),
     files={'cone.png': p.encoded(p.cone(), 'PNG')}, round_trip=True)
# The transparent ground is of the square's grey: near, but for its transparency.
case('transparent pixels are the far plane', ['square.png'], 0, digits_are(('0', '2', '02')),
     files={'square.png': p.encoded(p.transparent_square(255), 'PNG')})
case('transparent pixels are the far plane inverted too', ['--absolute', '--invert', 'square.png'], 0,
     digits_are(('0', '2', '02')), files={'square.png': p.encoded(p.transparent_square(0), 'PNG')})

# --- pictures: the brightness they use, spread over the depths ------------------
# A figure stands out of its ground, whichever brightness the ground is; on
# transparency a figure of one colour stands at the nearest digit.
RED_ON_CLEAR = p.disc(mode='RGBA', background=(255, 0, 0, 0), ink=(255, 0, 0, 255))
for what, image, args, expected in [
        ('a dark disc on black stands out', p.disc(ink=60), [], ('0', '2', '012')),
        ('a dark figure on white stands out', p.disc(background=255, ink=0), [], ('0', '2', '012')),
        ('a grey figure on white stands out', p.disc(background=255, ink=128), [], ('0', '2', '012')),
        # Its rim, where a cell is partly transparent, stands a step lower.
        ('red on transparency stands at the nearest digit', RED_ON_CLEAR, [], ('0', '2', '012')),
        # Only the ground is solid where the opacity rises to the right; the
        # figures, less opaque, still stand out of it (the middle is a hole).
        ('figures fading in over a solid ground stand out', p.translucent(), [], ('0', '0', '012')),
        ('a dim ramp reaches every digit', p.ramp().point(lambda v: 40 + v // 8), ['--depth=0-9'],
         ('0', '5', '0123456789')),
        ('--invert sinks the figure into its ground', p.disc(background=255, ink=0), ['--invert'], ('2', '0', '012')),
        ('--absolute: a figure on white is sunken', p.disc(background=255, ink=0), ['--absolute'], ('2', '0', '012')),
        ('--absolute --invert: black is near', p.disc(background=255, ink=0), ['--absolute', '--invert'],
         ('0', '2', '012')),
]:
    case('brightness: %s' % what, args + ['pic.png'], 0, digits_are(expected), files={'pic.png': p.encoded(image, 'PNG')})

# Two greys on transparency, inverted: the greys change places, the
# transparency stays the far plane.
TWO_GREYS_ON_CLEAR = p.transparent_square(200)
ImageDraw.Draw(TWO_GREYS_ON_CLEAR).rectangle((15, 8, 24, 11), fill=(60, 60, 60, 255))
case('brightness: --invert on transparency keeps the transparency far', ['--invert', 'pic.png'], 0,
     digits_are(('0', '2', '012')), files={'pic.png': p.encoded(TWO_GREYS_ON_CLEAR, 'PNG')})


def flat(name, digit, absolute=False):
    hint = ('--absolute を外すと，画像の使う明るさが\n深さ全体に広がります．形が画像の一部だけなら，\n'
            'そこを切り出してみて下さい．\n'
            if absolute else
            '--invert で手前と奥を入れ替えるか，\n--absolute で明るさをそのまま深さにしてみて下さい．形が画像の一部だけなら，\n'
            'そこを切り出してみて下さい．\n')
    return text('\n%s の原図はほとんど全部が深さ %d です．%s' % (name, digit, hint))


# Next to nothing to see: the map is written all the same, and the user told.
for what, image, args, digit in [
        ('a dark disc on black, absolute', p.disc(ink=60), ['--absolute'], '0'),
        ('red on transparency, absolute', RED_ON_CLEAR, ['--absolute'], '0'),
        ('a picture of one grey', Image.new('L', (64, 32), 128), [], '0'),
        ('a speck on black', p.disc(box=(100, 50, 101, 51)), [], '0'),
]:
    case('flat: %s' % what, args + ['pic.png'], 0, digits_are((digit, digit, digit)),
         flat('pic.png', int(digit), '--absolute' in args),
         files={'pic.png': p.encoded(image, 'PNG')})

# Too little off the ground to be seen, though more than a fiftieth: a
# wallpaper's swirl along its edge. A dot of a twelfth of the map in its
# middle is seen at once: no warning.
case('flat: a wallpaper\'s thin swirl along its edge', ['pic.png'], 0, digits_are(('0', '0', '012')),
     flat('pic.png', 0), files={'pic.png': p.encoded(p.swirl_wallpaper(), 'PNG')})
case('not flat: a dot of a twelfth of the map', ['pic.png'], 0, digits_are(('0', '2', '012')),
     files={'pic.png': p.encoded(p.disc(box=(75, 30, 125, 70)), 'PNG')})

# --- pictures: formats and frames -----------------------------------------------
group('picture_formats')
# ('same as', names[, args]): the map equals kiromap's maps of each name, one
# after another, with the same arguments before it; ('close to', names, args,
# share): the same but for cells one digit off, at most that share of them.
for fmt, name, options in [('GIF', 'disc.gif', {}), ('BMP', 'disc.bmp', {}), ('PPM', 'disc.pgm', {}),
                           ('PPM', 'disc.ppm', {})]:
    image = p.disc() if name != 'disc.ppm' else p.disc(mode='RGB', ink=(255, 255, 255))
    case('%s gives the PNG\'s map' % name, [name], 0, ('same as', ['disc.png']),
         files={name: p.encoded(image, fmt, **options), 'disc.png': DISC})

# A photo's colour reaches the rule from every decoder: a brown disc on a
# blue of its own brightness, which brightness alone leaves flat, stands
# out. The Windows build has no GrabCut: it reads the disc's brightness.
TEAPOT_ON_BLUE = p.disc(mode='RGB', background=(40, 90, 230), ink=(160, 70, 20))
for fmt, name, options in [('PNG', 'disc.png', {}), ('JPEG', 'disc.jpg', {'quality': 95}), ('GIF', 'disc.gif', {}),
                           ('BMP', 'disc.bmp', {}), ('PPM', 'disc.ppm', {}), ('TIFF', 'disc.tif', {}),
                           ('WEBP', 'disc.webp', {'lossless': True})]:
    case('a brown disc on a blue of its brightness stands out: %s' % name, [name], 0, digits_are(('0', '2', '012')),
         files={name: p.encoded(TEAPOT_ON_BLUE, fmt, **options)},
         **({'posix_only': 'the Windows build reads no %s' % fmt} if fmt in ('PPM', 'WEBP') else
            {'windows': dict(stdout=digits_are(('0', '0', '0')), stderr=flat(name, 0))}))

# Every format and depth read, against its 8-bit PNG twin, over all ten
# digits, so that a sample read wrong by a level or two shows.
STEPS, COLOURS, TRANSLUCENT = p.steps(), p.colours(), p.translucent()
BLACK_WHITE = STEPS.point(lambda v: 255 if v >= 128 else 0)
STEPS_INDEXED, STEPS_PALETTE = p.paletted(STEPS.convert('RGB'))
COLOURS_INDEXED, COLOURS_PALETTE = p.paletted(COLOURS)
TWINS = [
    # (what, the picture's bytes, its twin, exact)
    ('a 1-bit grey PNG', p.png_of(BLACK_WHITE.convert('L'), bits=1), BLACK_WHITE, True),
    ('a 2-bit grey PNG', p.png_of(STEPS, bits=2), STEPS.point(lambda v: (v >> 6) * 85), True),
    ('an 8-bit grey PNG written here', p.png_of(STEPS), STEPS, True),
    ('a 16-bit grey PNG', p.png_of(STEPS, bits=16), STEPS, True),
    ('a 16-bit RGB PNG', p.png_of(COLOURS, bits=16), COLOURS, True),
    ('a 16-bit RGBA PNG', p.png_of(TRANSLUCENT, bits=16), TRANSLUCENT, True),
    ('an interlaced grey PNG', p.png_of(STEPS, interlaced=True), STEPS, True),
    ('an interlaced RGBA PNG', p.png_of(TRANSLUCENT, interlaced=True), TRANSLUCENT, True),
    ('an interlaced 16-bit PNG of a size off the grid', p.png_of(p.steps(37, 11), bits=16, interlaced=True),
     p.steps(37, 11), True),
    ('a grey and alpha PNG', p.png_of(TRANSLUCENT.convert('LA')), TRANSLUCENT.convert('LA'), True),
    ('a paletted PNG', p.png_of(COLOURS_INDEXED, palette=COLOURS_PALETTE), COLOURS, True),
    ('a paletted PNG with transparency', p.png_of(COLOURS_INDEXED, palette=COLOURS_PALETTE, transparent=b'\xff\x00'),
     p.with_transparent_colour(COLOURS, COLOURS_PALETTE[1]), True),
    ('a 4-bit paletted PNG', p.png_of(STEPS_INDEXED, bits=4, palette=STEPS_PALETTE), STEPS.convert('RGB'), True),
    ('a grey PNG with a transparent grey', p.png_of(STEPS, transparent=b'\x00\xff'),
     p.with_transparent_colour(STEPS.convert('RGB'), (255, 255, 255)), True),
    ('a 512x512 16-bit PGM', p.netpbm(p.steps(512, 512), 'P5', bits=16), p.steps(512, 512), True),
    ('a 16-bit PPM', p.netpbm(COLOURS, 'P6', bits=16), COLOURS, True),
    ('an 8-bit PGM', p.netpbm(STEPS, 'P5'), STEPS, True),
    ('a plain (ASCII) PGM', p.netpbm(STEPS, 'P2'), STEPS, True),
    ('a plain (ASCII) PPM', p.netpbm(COLOURS, 'P3'), COLOURS, True),
    ('a plain 16-bit PPM', p.netpbm(COLOURS, 'P3', bits=16), COLOURS, True),
    ('a PBM', p.netpbm(STEPS, 'P4'), BLACK_WHITE, True),
    ('a plain (ASCII) PBM', p.netpbm(STEPS, 'P1'), BLACK_WHITE, True),
    ('a PAM of grey', p.netpbm(STEPS, 'P7'), STEPS, True),
    ('a PAM of RGB with alpha', p.netpbm(TRANSLUCENT, 'P7'), TRANSLUCENT, True),
    ('a 16-bit PAM of RGB with alpha', p.netpbm(TRANSLUCENT, 'P7', bits=16), TRANSLUCENT, True),
    ('a 24-bit BMP', p.bmp(COLOURS), COLOURS, True),
    ('a top-down BMP (a negative height)', p.bmp(COLOURS, top_down=True), COLOURS, True),
    ('an RLE8 BMP', p.bmp(COLOURS, 'RLE8'), COLOURS, True),
    ('an RLE4 BMP', p.bmp(STEPS, 'RLE4'), STEPS.convert('RGB'), True),
    ('an 8-bit BMP', p.encoded(STEPS, 'BMP'), STEPS, True),
    ('a 1-bit BMP', p.encoded(BLACK_WHITE.convert('1'), 'BMP'), BLACK_WHITE, True),
    ('a lossless WebP', p.encoded(COLOURS, 'WEBP', lossless=True), COLOURS, True),
    ('a lossless WebP with alpha', p.encoded(TRANSLUCENT, 'WEBP', lossless=True, exact=True), TRANSLUCENT, True),
    ('a lossy WebP', p.encoded(STEPS.convert('RGB'), 'WEBP', quality=95), STEPS, False),
    ('an LZW TIFF', p.encoded(COLOURS, 'TIFF', compression='tiff_lzw'), COLOURS, True),
    ('a grey TIFF', p.encoded(STEPS, 'TIFF'), STEPS, True),
    ('a 16-bit grey TIFF', p.encoded(STEPS.convert('I').point(lambda v: v * 257).convert('I;16'), 'TIFF'), STEPS, True),
    # libtiff gives the colours multiplied by the opacity, which cannot be undone exactly.
    ('an RGBA TIFF, deflated', p.encoded(TRANSLUCENT, 'TIFF', compression='tiff_adobe_deflate'), TRANSLUCENT, False),
    ('a tiled TIFF', p.tiled_tiff(COLOURS), COLOURS, True),
    ('a grey JPEG', p.encoded(STEPS, 'JPEG', quality=95), STEPS, False),
    ('a colour JPEG', p.encoded(COLOURS, 'JPEG', quality=95), COLOURS, False),
    ('a progressive JPEG', p.encoded(COLOURS, 'JPEG', quality=95, progressive=True), COLOURS, False),
    ('a CMYK JPEG (Adobe, inverted)', p.encoded(COLOURS.convert('CMYK'), 'JPEG', quality=95), COLOURS, False),
    ('an arithmetic-coded JPEG', p.arithmetic_jpeg(STEPS), STEPS, False),
]


def not_read(name, fmt, read_here=READ_HERE):
    return text('\n%s は %s の画像で，この版の KIROMAP では読めません．読める形式は %s です．\n' % (name, fmt, read_here))


# The formats that the Windows build does not read, by their first bytes.
NOT_ON_WINDOWS = {b'P1': 'PNM', b'P2': 'PNM', b'P3': 'PNM', b'P4': 'PNM', b'P5': 'PNM', b'P6': 'PNM', b'P7': 'PAM',
                  b'RI': 'WebP'}
for what, picture, twin, exact in TWINS:
    args = ['--depth', '0-9']
    missing = NOT_ON_WINDOWS.get(picture[:2])
    # WIC gives a JPEG's colours, not its brightness as libjpeg does: its
    # grey is made from them, which rounds a level off more often.
    # WIC brings 16 bits down to 8 by dropping the low byte, not to the
    # nearest value: a level lower at times.
    windows = dict(status=1, stdout=b'', stderr=not_read('pic', missing, READ_ON_WINDOWS)) if missing else \
        dict(stdout=('close to', ['twin.png'], args, 0.15)) if picture[:2] == b'\xff\xd8' else \
        dict(stdout=('close to', ['twin.png'], args, 0.04)) if '16-bit' in what and picture[:4] == b'\x89PNG' else {}
    case('%s gives its 8-bit PNG twin\'s map' % what, args + ['pic'], 0,
         ('same as', ['twin.png'], args) if exact else ('close to', ['twin.png'], args, 0.04),
         files={'pic': picture, 'twin.png': p.encoded(twin, 'PNG')}, windows=windows)

# A WebP past 16 Mi pixels is brought down while it is decoded: both sides
# by the same factor, so that the map keeps the picture's aspect.
WIDE = Image.new('L', (8200, 2050))
ImageDraw.Draw(WIDE).ellipse((3075, 0, 5125, 2050), fill=255)
case('a wide WebP brought down while decoded keeps its aspect', ['--width', '40', 'wide.webp'], 0, size_is(40, 5),
     files={'wide.webp': p.encoded(WIDE, 'WEBP', quality=50, method=0)},
     windows=dict(status=1, stdout=b'', stderr=not_read('wide.webp', 'WebP', READ_ON_WINDOWS)))

# Found by the fuzzer: Debian's decoder would copy the empty chunk to a null pointer.
case('a PNG whose first data chunk is empty gives the PNG\'s map', ['empty-first.png'], 0, ('same as', ['disc.png']),
     files={'empty-first.png': p.with_empty_first_data(DISC), 'disc.png': DISC})
case('a JPEG of the disc', ['disc.jpg'], 0, digits_are(('0', '2', '012')),
     files={'disc.jpg': p.encoded(p.disc().convert('RGB'), 'JPEG', quality=90)})
case('a progressive JPEG', ['disc.jpg'], 0, digits_are(('0', '2', '012')),
     files={'disc.jpg': p.encoded(p.disc().convert('RGB'), 'JPEG', progressive=True)})
case('an animated GIF gives a block a frame', ['moving.gif'], 0, ('same as', ['left.png', 'right.png']),
     files={'moving.gif': p.animated_gif(FRAMES), 'left.png': p.encoded(FRAMES[0], 'PNG'),
            'right.png': p.encoded(FRAMES[1], 'PNG')}, round_trip=True)
# Disposal: a frame cleared to transparency (2), or what lay under it put
# back (3), before the next frame is drawn.
GREY, WHITE = 0, 1
HALF = (p.flat(10, 10, WHITE), p.flat(20, 10, GREY))
case('a GIF frame disposed to the background leaves transparency', ['--width', '4', 'd.gif'], 0,
     b'2200\r\n\r\n0022\r\n',
     files={'d.gif': p.gif_of_frames(20, 10, [(0, 0, HALF[0], 2), (10, 0, p.flat(10, 10, WHITE), 1)])})
# A GIF of one picture is a still, built a row at a time: where its frame
# does not reach, the canvas is transparent.
case('a still GIF whose frame covers half its canvas', ['--width', '4', 'd.gif'], 0, b'0022\r\n',
     files={'d.gif': p.gif_of_frames(20, 10, [(10, 0, p.flat(10, 10, WHITE), 1)])})
# Brightness as it is: the grey put back must not pass for transparency.
case('a GIF frame disposed to the previous puts back what lay under it', ['--absolute', '--width', '4', 'd.gif'], 0,
     b'1111\r\n\r\n2211\r\n\r\n1122\r\n',
     files={'d.gif': p.gif_of_frames(20, 10, [(0, 0, HALF[1], 1), (0, 0, p.flat(10, 10, WHITE), 3),
                                              (10, 0, p.flat(10, 10, WHITE), 1)])})
# An animation keeps its time: it is taken at the moments k / 10 s, as a
# clip is, each block the frame shown then.
SPINNER = p.spinner_frames(31)
FOUR = p.spinner_frames(4)


def runs_of(lengths):
    """Blocks in runs of these lengths: alike within a run, each run unlike
    the one before."""
    def check(blocks):
        if len(blocks) != sum(lengths):
            return '%d blocks, expected %d' % (len(blocks), sum(lengths))
        at = 0
        for n in lengths:
            if any(b != blocks[at] for b in blocks[at:at + n]) or at and blocks[at] == blocks[at - 1]:
                return 'the run of %d blocks from block %d' % (n, at)
            at += n
        return None
    return shaped(check)


for fmt in 'GIF', 'WEBP':
    case('%s: 31 frames of 50 ms give 16 blocks, one every other frame' % fmt, ['s.pic'], 0, runs_of([1] * 16),
         files={'s.pic': p.animation(SPINNER, fmt, 50)})
    case('%s: 4 frames of 1 s give 40 blocks, ten alike each' % fmt, ['s.pic'], 0, runs_of([10] * 4),
         files={'s.pic': p.animation(FOUR, fmt, 1000)})
case('--fps takes an animation at its pace', ['--fps', '20', 's.gif'], 0, runs_of([20] * 4),
     files={'s.gif': p.animation(FOUR, 'GIF', 1000)})
# The frames of a white square moving a step at a time along a transparent
# strip, each shown for the delay given in hundredths of a second: up to
# one hundredth (or none given) stands for a tenth of a second, as browsers
# show it. Without a control block nothing is disposed of: the squares stay.
STEPS_ALONG = [(10 * n, 0, p.flat(10, 10, WHITE), 2) for n in range(10)]


def squares_at(cells, kept=False):
    return b'\r\n'.join((b'2' if kept else b'0') * n + b'2' + b'0' * (9 - n) + b'\r\n' for n in cells)


for delay, blocks in [(0, squares_at(range(10))), (1, squares_at(range(10))),
                      (None, squares_at(range(10), kept=True)), (2, squares_at([0, 5])),
                      (3, squares_at([0, 3, 6])), (10, squares_at(range(10))),
                      (25, squares_at([2 * k // 5 for k in range(25)]))]:
    case('a GIF of frames of %s cs' % ('no' if delay is None else delay), ['--width', '10', 'a.gif'], 0,
         blocks, files={'a.gif': p.gif_of_frames(100, 10, STEPS_ALONG, delay)})
# The frames of the longest delay a GIF holds stand for more than the
# blocks' bound: refused as they come, never held.
case('hostile: two frames of 655.35 s', ['a.gif'], 1, stderr=text('\n原図の面が多すぎます（3000 面まで）．\n'),
     files={'a.gif': p.gif_of_frames(100, 10, STEPS_ALONG[:2], 65535)}, cpu_seconds=2)
case('several pictures give a block each, in order', ['right.png', 'left.png'], 0, ('same as', ['right.png', 'left.png']),
     files={'left.png': p.encoded(FRAMES[0], 'PNG'), 'right.png': p.encoded(FRAMES[1], 'PNG')})
# Pictures of different sizes: blocks of one size, each picture fitted and
# centred on the far plane, so that a smaller frame leaves nothing of a
# larger one on the screen.
TWO_SIZES = {'wide.png': p.encoded(p.disc(size=(200, 100), box=(0, 0, 199, 99)), 'PNG'),
             'square.png': p.encoded(p.disc(size=(100, 100), box=(0, 0, 99, 99)), 'PNG'),
             'tall.gif': p.encoded(p.disc(size=(10, 400), box=(0, 0, 9, 399)), 'GIF')}
case('pictures of three sizes give blocks of one size', ['wide.png', 'square.png', 'tall.gif'], 0,
     ('centred in', ['wide.png', 'square.png', 'tall.gif'], [], (80, 22)), files=TWO_SIZES)
case('pictures of two sizes chosen wide give blocks of one size', ['--width', '30', 'square.png', 'wide.png'], 0,
     ('centred in', ['square.png', 'wide.png'], ['--width', '30'], (30, 15)), files=TWO_SIZES)
case('text art of two sizes gives blocks of one size', ['--art', 'a.txt', 'b.txt'], 0,
     ('centred in', ['a.txt', 'b.txt'], ['--art'], (50, 3)), files={'a.txt': b'#' * 10 + b'\n', 'b.txt': b'###\n#\n#\n'})
case('a picture on standard input', ['-'], 0, ('same as', ['disc.png']), stdin=DISC, files={'disc.png': DISC})

# --- text art -----------------------------------------------------------------
group('text_art')
HELLO = fixture('hello.figlet')
case('FIGlet art: a space far, any other character ink', ['--art', '--margin=0'], 0, art_map(HELLO), stdin=HELLO,
     round_trip=True)
case('FIGlet art from a file, --depth and --ink', ['--art', '--depth', '1-4', '--ink=7', '--margin', '0', 'hello.txt'], 0,
     art_map(HELLO, far='1', ink='7'), files={'hello.txt': HELLO})
case('TOIlet art: a UTF-8 character is one cell', ['--art', '--margin=0', 'hi.txt'], 0, art_map(fixture('hi.future')),
     files={'hi.txt': fixture('hi.future')}, round_trip=True)
# toilet -f smblock HELLO: quadrants, two cells across and two down each.
case('TOIlet quadrant art: a character read by its quarters', ['--art', '--margin=0', 'hello.txt'], 0,
     art_map(fixture('hello.toilet')), files={'hello.txt': fixture('hello.toilet')}, round_trip=True)
case('TOIlet colours take no cells', ['--art', '--margin=0'], 0, art_map(fixture('hi-coloured.toilet')),
     stdin=fixture('hi-coloured.toilet'))
# toilet -f pagga KIRO: letters of half blocks on a ground of light shade.
case('TOIlet shade art: a light shade is far plane', ['--art', '--margin=0'], 0, art_map(fixture('kiro.pagga')),
     stdin=fixture('kiro.pagga'))
case('shades and blocks as deep as the share they ink', ['--art', '--margin=0', '--depth=0-4'], 0,
     b'0011223344\r\n0011223344\r\n', stdin=' ░▒▓█\n'.encode())
BLOCKS = ''.join(chr(c) for c in range(0x2580, 0x25A0)).encode()
case('every block element, a depth for each eighth', ['--art', '--margin=0', '--depth=0-8'], 0,
     art_map(BLOCKS, ink='8'), stdin=BLOCKS)
case('block art: other characters and digits fill their four cells', ['--art', '--margin=0'], 0,
     b'22110077\r\n22110077\r\n', stdin='#▒ 7\n'.encode())
case('digits keep their depth, tabs reach the next eighth column, CRs go', ['--art', '--margin=0'], 0,
     b'0000000030000000\r\n0009000000000002\r\n', stdin=b'\t3\r\n   9\t       #\r\n')
case('blank lines separate frames, each the size of the largest', ['--art', '--margin=0'], 0,
     b'222\r\n000\r\n\r\n200\r\n020\r\n', stdin=b'\n\n###\n\n\n#\n #\n\n')
case('0x1A ends the text', ['--art', '--margin=0'], 0, b'2\r\n', stdin=b'#\n\x1a#\n')
case('art wider than 125 is scaled to fit', ['--art', '--largest'], 0, size_is(125, 2),
     stdin=b'#' * 250 + b'\n' + b' ' * 250 + b'\n' + b'#' * 250 + b'\n' + b' ' * 250 + b'\n')
case('--width narrower than the art scales it down', ['--art', '--width', '15'], 0, size_is(15, 3), stdin=HELLO)


def framed(art_map_bytes, left, right, far='0'):
    """The art's map with far plane on either side."""
    rows = art_map_bytes.decode().split('\r\n')[:-1]
    return ''.join(far * left + r + far * right + '\r\n' for r in rows).encode()


# --- text art: the margin that gives the eyes repeats to fuse ------------------
HI = fixture('hi-small.figlet')  # figlet -f small HI: 10 columns
WIDE = b'#' * 70 + b'\n'
for what, args, art, expected in [
        ('two far-plane repeats on each side', [], HI, framed(art_map(HI), 20, 20)),
        ('--margin sets it', ['--margin', '3'], HI, framed(art_map(HI), 3, 3)),
        ('a deeper far plane repeats sooner', ['--depth', '4-6'], HI,
         framed(art_map(HI, far='4', ink='6'), 12, 12, far='4')),
        ('within the room, centred', [], WIDE, framed(art_map(WIDE), 5, 5)),
        ('--width gives room, not a stretch', ['--width', '60'], HELLO, framed(art_map(HELLO), 15, 15)),
        ('--width and the art of an odd width', ['--width=17', '--margin=0'], HI, framed(art_map(HI), 3, 4)),
]:
    case('art margin: %s' % what, ['--art'] + args, 0, expected, stdin=art, round_trip=True)

# --- text art that is not text --------------------------------------------------
NOT_TEXT = text('\nart.txt はテキストではありません．画像なら --art を付けずに読み込んで下さい．\n')
for what, content in [('a PNG (its first bytes pass for CP932 text up to its 0x1A)', DISC),
                      ('a NUL after the art', b'###\n\0'),
                      ('bytes neither UTF-8 nor CP932', b'#\x80#\n'),
                      ('a CP932 lead byte at the end', b'##\x82')]:
    case('not text: %s' % what, ['--art', 'art.txt'], 1, stderr=NOT_TEXT, files={'art.txt': content})
case('CP932 art: a character of two bytes is two cells', ['--art', '--margin=0'], 0, b'2220\r\n0222\r\n',
     stdin=b'\x82\xa0#\n \xb1\x88\x9f\n')
case('UTF-8 art with a character CP932 would split', ['--art', '--margin=0'], 0, b'2222\r\n2222\r\n',
     stdin='█#\n'.encode())

# --- reveal -------------------------------------------------------------------
group('reveal')
EXAMPLE_LISTING = b''.join(r + b'\r\n' for r in [
    b' *        *', b'@ABCDEFGHI@ABCDEFGHI@ABC', b'JKLMNOPQSJKLMNOP0QSJKLMN', b'TUVWXYZ[]TVWXY0Z1[]TVWXY',
    b'@ABCDEFGHI@ABCDEFGHI@ABC'])
# The worked example's map, its drops (where the depth goes down) spaces.
EXAMPLE_REVEALED = (b'000000000000000000000000\r\n0000000011111111 0000000\r\n'
                    b'00000000112222 1 0000000\r\n000000000000000000000000\r\n')
case('the worked example revealed', ['--reveal', 'ex.lst'], 0, EXAMPLE_REVEALED, files={'ex.lst': EXAMPLE_LISTING})
case('listings one after another, with and without blank lines', ['--reveal'], 0,
     EXAMPLE_REVEALED + b'\r\n' + EXAMPLE_REVEALED + b'\r\n' + EXAMPLE_REVEALED,
     stdin=EXAMPLE_LISTING + EXAMPLE_LISTING + b'\n\n' + EXAMPLE_LISTING.replace(b'\r\n', b'\n'))
# A cell changed by hand is explained by no depth, nor is the one that copies it.
case('a changed cell is no longer clear', ['--reveal'], 0,
     b'00000 000000000 00000000\r\n' + EXAMPLE_REVEALED[26:],
     stdin=EXAMPLE_LISTING.replace(b'@ABCDEFGHI@ABCDEFGHI@ABC', b'@ABCDxFGHI@ABCDEFGHI@ABC', 1))

# --- the command line and bad input: a message, status 1, nothing on stdout ------
group('command_line')
# Asked for, the usage and the version are the output: on standard output.
VERSION = text('kiromap 1.00\n')
for args, answer in [(['--help'], USAGE), (['--width', '3', '--bogus', '--help', 'x.png'], USAGE),
                     (['--version'], VERSION), (['--art', '--bogus', '--version', '--help'], VERSION)]:
    case('%s answers on standard output' % ' '.join(args), args, 0, stdout=answer)
    case('%s to a standard output that cannot be written' % ' '.join(args), args, 1,
         stderr=text('\n標準出力への書き込みに失敗しました．\n'), stdout_to='/dev/full', posix_only='/dev/full is Linux\'s')
case('no picture named', [], 1, stderr=text('\n読み込む画像ファイル名を入れて下さい．\n') + USAGE)
for bad in ['--bogus', '-x', '--art=1', '--invert=yes']:
    case('bad option %s' % bad, [bad, 'disc.png'], 1, stderr=text('\nオプション %s が間違っています．\n' % bad) + USAGE,
         files={'disc.png': DISC})
for option, value in [('--width', '0'), ('--width', '126'), ('--rows', '40'), ('--depth', '5-2'), ('--depth', '3'),
                      ('--depth', '0-0'), ('--levels', '1'), ('--levels', '11'), ('--ink', 'x'), ('--width', '-3'),
                      ('--as', 'sideways'), ('--as', 'Photo'), ('--as', '')]:
    case('bad value %s %s' % (option, value), [option, value, 'disc.png'], 1,
         stderr=text('\n%s の値 %s が間違っています．\n' % (option, value)) + USAGE, files={'disc.png': DISC})
case('an option without its value', ['disc.png', '--rows'], 1, stderr=text('\n--rows の値がありません．\n') + USAGE,
     files={'disc.png': DISC})
COMBINATION = text('\nオプションの組み合わせが間違っています．\n') + USAGE
for args in (['--art', '--reveal'], ['--art', '--invert'], ['--art', '--levels', '2'], ['--ink', '3', 'disc.png'],
             ['--reveal', '--width', '5'], ['--reveal', '--depth', '0-3'], ['--levels', '5', 'disc.png'],
             ['--art', '--as', 'photo'], ['--reveal', '--as', 'depth']):
    case('combination %s' % ' '.join(args), args, 1, stderr=COMBINATION, files={'disc.png': DISC})
case('a missing file', ['disc.png', 'missing.png'], 1, stderr=text('\nmissing.png が見つかりません．\n'),
     files={'disc.png': DISC})
case('a directory cannot be read', ['adir'], 1, stderr=text('\nadir が読み込めません．\n'), dirs=['adir'])
for name, content in [('text.png', b'not a picture at all\n'), ('tga.png', p.encoded(p.disc(), 'TGA')),
                      ('one.jpg', b'\xff'), ('almost.png', b'\x89PNG\r\n\x1a')]:
    unknown = '\n%s は読める画像の形式ではありません．読める形式は %s です．\n'
    case('no known format: %s' % name, [name], 1, stderr=text(unknown % (name, READ_HERE)), files={name: content},
         windows=dict(stderr=text(unknown % (name, READ_ON_WINDOWS))))
EMPTY = '\nempty.png は空です．読める画像の形式は %s です．\n'
case('an empty file is said to be empty', ['empty.png'], 1, stderr=text(EMPTY % READ_HERE), files={'empty.png': b''},
     windows=dict(stderr=text(EMPTY % READ_ON_WINDOWS)))
# Known by their first bytes, whatever their names, and named.
for fmt, content in [('SVG', b'<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n'),
                     ('XPM', b'/* XPM */\nstatic char *x[] = {"1 1 1 1", "a c #000000", "a"};\n'),
                     ('HEIF', b'\0\0\0\x18ftypheic\0\0\0\0mif1heic'),
                     ('PDF', b'%PDF-1.4\n')]:
    case('a format known but not read: %s' % fmt, ['pic.png'], 1, stderr=not_read('pic.png', fmt),
         files={'pic.png': content}, windows=dict(stderr=not_read('pic.png', fmt, READ_ON_WINDOWS)))
# A clip, read where FFmpeg's libraries are linked (five blocks of its half
# second), and told as a clip by the build without them (kiromap.exe).
VIDEO_SEEDS = os.path.join(HERE, '..', '..', 'fuzz', 'corpus', 'kiromap_video')
for fmt in ['mp4', 'webm']:
    with open(os.path.join(VIDEO_SEEDS, fmt), 'rb') as f:
        clip = f.read()[1:]  # the fuzzer's first byte picks its cut
    name = 'clip.' + fmt
    case('a clip: %s' % fmt.upper(), ['--width', '20', name], 0, size_is(20, 6, 5), files={name: clip},
         windows=dict(status=1, stdout=b'', stderr=text('\n%s はビデオですが，この版の KIROMAP はビデオを読めません'
                                                     '（FFmpeg の\nライブラリなしで作られています）．\n' % name)))
CORRUPT = text('\nbad.pic の画像が壊れているか，途中で切れています．\n')
GIF = p.encoded(p.disc(), 'GIF')
JPEG = p.encoded(p.disc(), 'JPEG')
for what, content in [('a PNG cut short', DISC[:len(DISC) // 2]),
                      ('a PNG whose data is broken', DISC[:60] + b'\xff' * 40 + DISC[100:]),
                      ('a JPEG cut short', JPEG[:len(JPEG) * 2 // 3]),
                      ('a GIF cut short', GIF[:len(GIF) // 2]),
                      ('a GIF whose codes go wrong in its middle', p.gif_with_a_code_past_its_table()),

                      ('a BMP cut short', p.encoded(p.disc(), 'BMP')[:3000]),
                      ('a PGM cut short', p.encoded(p.disc(), 'PPM')[:3000]),
                      # Found by the fuzzer: Debian's decoder would write past its table.
                      ('a JPEG whose Huffman table claims 367 codes', fixture('huffman-overflow.jpg'))]:
    case('corrupt: %s' % what, ['bad.pic'], 1, stderr=CORRUPT, files={'bad.pic': content})
# --verbose adds the library's own reason on a line of its own, each
# library's; without it the message is the one above. The Windows build's
# decoders give no reason, and it reads neither WebP nor PNM.
WEBP = p.encoded(p.disc(), 'WEBP')
for what, content, reason, windows in [
        ('libpng', DISC[:60] + b'\xff' * 40 + DISC[100:], 'IDAT: invalid bit length repeat', dict(stderr=CORRUPT)),
        ('libjpeg', JPEG[:len(JPEG) * 2 // 3], 'Premature end of JPEG file', dict(stderr=CORRUPT)),
        ('giflib', GIF[:-1] + b'x', 'Wrong record type detected', dict(stderr=CORRUPT)),
        ('libwebp', WEBP[:len(WEBP) // 2], 'VP8_STATUS_NOT_ENOUGH_DATA',
         dict(stderr=not_read('bad.pic', 'WebP', READ_ON_WINDOWS))),
        ('libtiff', p.encoded(p.disc(), 'TIFF')[:8], 'Can not read TIFF directory count', dict(stderr=CORRUPT)),
        ('libavcodec', p.encoded(p.disc(), 'PPM')[:3000], 'Invalid data found when processing input',
         dict(stderr=not_read('bad.pic', 'PNM', READ_ON_WINDOWS)))]:
    case('--verbose: %s says why' % what, ['--verbose', 'bad.pic'], 1,
         stderr=CORRUPT + text('（ライブラリ: %s）\n' % reason), files={'bad.pic': content}, windows=windows)
    # The others' pictures are among the corrupt ones above.
    if what in ('giflib', 'libwebp', 'libtiff'):
        case('without --verbose: %s\'s reason is not shown' % what, ['bad.pic'], 1, stderr=CORRUPT,
             files={'bad.pic': content}, windows=windows)
# What kiromap finds itself, not its library, has no library's reason: the
# scans counted, and a PNG's bytes running out as libpng reads them.
case('--verbose: a bound of kiromap\'s own adds no library\'s reason', ['--verbose', 'many.jpg'], 1,
     stderr=text('\nmany.jpg の JPEG はスキャンが多すぎます（1000 回まで）．\n'),
     files={'many.jpg': p.jpeg_of_many_scans()}, seconds=10)
case('--verbose: a PNG cut short, found by kiromap, adds no library\'s reason', ['--verbose', 'bad.pic'], 1,
     stderr=CORRUPT, files={'bad.pic': DISC[:len(DISC) // 2]})
with open(os.path.join(VIDEO_SEEDS, 'mp4'), 'rb') as f:
    CUT_CLIP = f.read()[1:101]
CUT_CLIP_NOT_READ = text('\ncut.mp4 のビデオが壊れているか，途中で切れています．\n')
for args, reason in [(['--verbose'], '（ライブラリ: Invalid data found when processing input）\n'), ([], '')]:
    case('%s: FFmpeg\'s reason for a clip cut short' % (args[0] if args else 'without --verbose'),
         args + ['cut.mp4'], 1, stderr=CUT_CLIP_NOT_READ + text(reason), files={'cut.mp4': CUT_CLIP},
         windows=dict(stderr=text('\ncut.mp4 はビデオですが，この版の KIROMAP はビデオを読めません'
                                  '（FFmpeg の\nライブラリなしで作られています）．\n')))
# WIC takes a GIF whose frames are whole without the byte that ends it.
case('corrupt: a GIF without its end', ['bad.pic'], 1, stderr=CORRUPT, files={'bad.pic': GIF[:-1]},
     windows=dict(status=0, stderr=b'', stdout=digits_are(('0', '2', '012'))))
case('a 10,000 x 10,000 PNG is refused before it is decoded', ['huge.png'], 1,
     stderr=text('\nhuge.png の画像が大きすぎます（10000×10000 画素，67108864 画素まで）．\n'),
     files={'huge.png': p.black_png(10000, 10000)})
# Hostile pictures: each refused or read within the bounds kiromap(1) states.
HUFFMAN_OVERFLOW = fixture('huffman-overflow.jpg')
for what, content in [('a JPEG whose Huffman table overruns, after fill bytes',
                       p.with_fill_before(HUFFMAN_OVERFLOW, 0xC4)),
                      ('a progressive JPEG of 100,000 scans repeating one', p.jpeg_of_repeated_scans(100000)),
                      ('a PNM of a width past any int', b'P5 99999999999999999999 1 255\n\0'),
                      ('a PNM of a height past 32 bits', b'P6\n1 4294967297\n255\n\0\0\0'),
                      ('a PNM with no size', b'P5\n# nothing more\n'),
                      ('a PAM with no height', b'P7\nWIDTH 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n\0\0'),
                      ('a BMP of height -2^31', p.bmp(p.colours())[:22] + b'\x00\x00\x00\x80' + p.bmp(p.colours())[26:]),
                      ('a GIF frame past its canvas', p.gif_frame_past_canvas())]:
    windows = {}
    if what.startswith('a progressive JPEG of 100,000'):
        windows = dict(stderr=text('\nbad.pic の JPEG はスキャンが多すぎます（1000 回まで）．\n'))
    elif what.startswith('a BMP'):
        windows = dict(stderr=text('\nbad.pic の画像が大きすぎます（120×2147483647 画素，67108864 画素まで）．\n'))
    case('hostile, refused: %s' % what, ['bad.pic'], 1, stderr=CORRUPT, files={'bad.pic': content}, seconds=10,
         windows=windows)
# (The bound holds the inflation, not the program: OpenCV's libraries,
# loaded at the start, hold some 7 MiB of it.)
case('hostile: a 1 MB PNG whose data inflates to 1 GiB is read as its rows', ['--width', '10', 'deep.png'], 0,
     b'0000000000\r\n' * 5, flat('deep.png', 0), files={'deep.png': p.png_inflating_to(1000, 1000, 1 << 30)},
     seconds=10, max_rss_mib=80)
# Nothing past the rows is inflated: 4 GiB of zeros after them, in 4 MB,
# took 8 s of CPU to inflate when the decoder looked for the data's end.
for what, interlaced, width, height, rows in [('a 1 x 1', False, 1, 1, 2), ('an interlaced 5 x 3', True, 5, 3, 1)]:
    case('hostile: %s PNG whose data goes on for 4 GiB past its rows is read as its rows' % what,
         ['--width', '3', 'deep.png'], 0, b'000\r\n' * rows, flat('deep.png', 0),
         files={'deep.png': p.png_inflating_to(width, height, 4 << 30, interlaced)}, cpu_seconds=2)
# The rows are read as they are, whatever follows them (on Windows, WIC
# is given them deflated again, its data ended after them).
for what, png in [('the disc', DISC), ('an interlaced RGBA PNG', p.png_of(TRANSLUCENT, interlaced=True))]:
    case('%s with 64 KiB of data past its rows gives its own map' % what, ['past.png'], 0, ('same as', ['own.png']),
         files={'past.png': p.with_data_past_rows(png, bytes(range(256)) * 256), 'own.png': png})
case('hostile: a JPEG of 2,688 valid scans stops at the 1001st', ['many.jpg'], 1,
     stderr=text('\nmany.jpg の JPEG はスキャンが多すぎます（1000 回まで）．\n'),
     files={'many.jpg': p.jpeg_of_many_scans()}, seconds=10)
case('hostile: a PNM as large as its header says is refused before it is decoded', ['big.ppm'], 1,
     stderr=text('\nbig.ppm の画像が大きすぎます（65536×65536 画素，67108864 画素まで）．\n'),
     files={'big.ppm': b'P6\n65536 65536\n255\n' + b'\0' * 1000})
# A still GIF is held to the bound on a still picture, an animation to
# the bound on its canvas, refused before its first frame is decoded.
BIG_DISC = p.disc(size=(5000, 5000), box=(1000, 1000, 3999, 3999))
for how, options in [('interlaced', {}), ('not interlaced', {'interlace': False})]:
    case('a still GIF of 5000 x 5000, %s, gives its PNG twin\'s map' % how, ['--width', '20', 'big.gif'], 0,
         ('same as', ['big.png'], ['--width', '20']),
         files={'big.gif': p.encoded(BIG_DISC, 'GIF', **options), 'big.png': p.encoded(BIG_DISC, 'PNG')})
case('hostile: a GIF animation past the animations\' bound', ['big.gif'], 1,
     stderr=text('\nbig.gif の動画が大きすぎます（5000×5000 画素，動画は 16777216 画素まで）．\n'),
     files={'big.gif': p.gif_of_frames(5000, 5000, [(0, 0, p.flat(1, 1, 0), 1)] * 2)})
case('nothing to map: a still GIF of 5000 x 5000 without its frame', ['big.gif'], 1,
     stderr=text('\nbig.gif には原図にするものがありません．\n'),
     files={'big.gif': b'GIF89a' + struct.pack('<HHBBB', 5000, 5000, 0, 0, 0) + b'\x3b'})
# Phone photos: 50 megapixels, read within the memory kiromap(1) states.
case('a 50-megapixel PNG is read within 256 MiB', ['--width', '8', 'photo.png'], 0, b'00000000\r\n' * 3,
     flat('photo.png', 0), files={'photo.png': p.black_png(8660, 5774)}, max_rss_mib=256, posix_only='peak memory is measured on Linux')
# In colour its chroma is kept beside its grey while it is brought down.
case('a 50-megapixel PNG in colour is read within 256 MiB', ['--width', '8', 'photo.png'], 0, b'00000000\r\n' * 3,
     flat('photo.png', 0), files={'photo.png': p.black_png(8660, 5774, colour=True)}, max_rss_mib=256,
     posix_only='peak memory is measured on Linux')
case('all frames together are bounded', ['big.png'] * 17, 1,
     stderr=text('\n原図の面が全部で大きすぎます（268435456 画素まで）．\n'), files={'big.png': p.black_png(4096, 4096)})
# Past 16 Mi pixels libjpeg brings a picture down while decoding it: it
# still counts the pixels of the picture.
case('all frames together are bounded, JPEGs brought down too', ['big.jpg'] * 17, 1,
     stderr=text('\n原図の面が全部で大きすぎます（268435456 画素まで）．\n'),
     files={'big.jpg': p.encoded(Image.new('L', (4100, 4100)), 'JPEG')})
# A GIF frame is decoded whole, however little of it lies on the canvas: it
# counts its own size, and one past the animations' bound is refused unread.
case('hostile, refused: a GIF frame of 65535 x 65535 on a 1 x 1 canvas', ['bad.pic'], 1, stderr=CORRUPT,
     files={'bad.pic': p.gif_of_frames_past_a_point(65535, 1)}, seconds=10)
case('hostile: GIF frames past their canvas count against all frames', ['bad.gif'], 1,
     stderr=text('\n原図の面が全部で大きすぎます（268435456 画素まで）．\n'),
     files={'bad.gif': p.gif_of_frames_past_a_point(4096, 17)}, seconds=10,
     windows=dict(stderr=text('\nbad.gif の画像が壊れているか，途中で切れています．\n')))
case('at most 3000 blocks', ['--art'], 1, stderr=text('\n原図の面が多すぎます（3000 面まで）．\n'), stdin=b'#\n\n' * 3001)
case('an input over 64 MiB', ['--art'], 1, stderr=text('\n- が大きすぎます（64 Mバイトまで）．\n'),
     stdin=b'#' * ((64 << 20) + 1))
# The art's true size, however far past the bound.
for what, art, size in [('too wide', b'#' * 4097 + b'\n' + b'#\n' * 4095, '4097×4096'),
                        ('too wide and too tall', b'#' * 4097 + b'\n' + b'#\n' * 4096, '4097×4097'),
                        ('too tall, in the second frame', b'#\n\n' + b'#\n' * 5000, '1×5000'),
                        ('one line of 2^24 + 5 characters', b'#' * ((1 << 24) + 5), '16777221×1')]:
    case('art too large to lay out: %s' % what, ['--art'], 1,
         stderr=text('\n- のテキストアートが大きすぎます（%s 文字，4096×4096 文字まで）．\n' % size), stdin=art)
for what, args, stdin in [('empty art', ['--art'], b''), ('art of blank lines', ['--art'], b'\n\r\n\n'),
                          ('an empty listing', ['--reveal'], b''), ('a guide row alone', ['--reveal'], b' *        *\n')]:
    case('nothing to map: %s' % what, args, 1, stderr=text('\n- には原図にするものがありません．\n'), stdin=stdin)
case('nothing to map: a GIF without frames', ['none.gif'], 1, stderr=text('\nnone.gif には原図にするものがありません．\n'),
     files={'none.gif': p.frameless_gif()})
for what, listing, line in [('a row before any guide row', b'@ABC\n', 1),
                            ('a row of 126 cells', b' *        *\n' + b'@' * 126 + b'\n', 2),
                            ('a 40th row', b'*        *\n' + b'@@\n' * 40, 41),
                            ('rows after a blank line without a guide row', EXAMPLE_LISTING + b'\r\n@AB\r\n', 7)]:
    case('not a listing: %s' % what, ['--reveal', 'x.lst'], 1,
         stderr=text('\nx.lst の %d 行目はＲＤＳの一覧の行ではありません．\n' % line), files={'x.lst': listing})
case('a failed write to standard output', ['disc.png'], 1, stderr=text('\n標準出力への書き込みに失敗しました．\n'),
     files={'disc.png': DISC}, stdout_to='/dev/full', posix_only='/dev/full is Linux\'s')
# A message or the help that cannot be written fails the run, whatever it says.
for args in ['missing.png'], ['--art', '--reveal']:
    case('%s with a standard error that cannot be written' % ' '.join(args), args, 1, stderr=b'',
         stderr_to='/dev/full', posix_only='/dev/full is Linux\'s')


# --- the map into a file (-o): written whole, or an old file left as it was ---
group('output_file')
for args in (['-o', 'map.txt'], ['--output', 'map.txt'], ['--output=map.txt']):
    case('%s writes the map standard output gets' % ' '.join(args), args + ['disc.png'], 0,
         files={'disc.png': DISC}, output=('map.txt', ['disc.png']))
case('-o after the names, text art from standard input', ['--art', '-o', 'map.txt'], 0, stdin=b' ## \n#  #\n',
     output=('map.txt', ['--art', 'art.txt']), files={'art.txt': b' ## \n#  #\n'})
case('-o replaces an old file', ['-o', 'map.txt', 'disc.png'], 0, files={'disc.png': DISC, 'map.txt': b'old map\r\n'},
     output=('map.txt', ['disc.png']))
# A link is written through, into what it leads to, and stays a link.
case('-o through a link writes what it leads to', ['-o', 'link.txt', 'disc.png'], 0, files={'disc.png': DISC},
     links={'link.txt': 'made.txt'}, output=('made.txt', ['disc.png']), posix_only='symbolic links')
OLD_MAP = b'old map\r\n'
for what, args, stderr, more in [
        ('a missing input', ['-o', 'map.txt', 'disc.png', 'missing.png'], text('\nmissing.png が見つかりません．\n'), {}),
        ('a corrupt picture', ['-o', 'map.txt', 'bad.pic'], CORRUPT, {'bad.pic': DISC[:len(DISC) // 2]}),
        ('a bad option', ['-o', 'map.txt', '--bogus', 'disc.png'], text('\nオプション --bogus が間違っています．\n') + USAGE,
         {})]:
    case('-o with %s keeps the old file as it was' % what, args, 1, stderr=stderr,
         files=dict({'disc.png': DISC, 'map.txt': OLD_MAP}, **more), left={})
# The map would take the place of what it is made of.
case('-o naming an input', ['-o', 'disc.png', 'disc.png'], 1,
     stderr=text('\ndisc.png は読み込むファイルです．原図は別の名前に書いて下さい．\n'), files={'disc.png': DISC}, left={})
case('-o naming an input through a link', ['-o', 'link.png', 'ramp.png', 'disc.png'], 1,
     stderr=text('\nlink.png は読み込むファイルです．原図は別の名前に書いて下さい．\n'),
     files={'disc.png': DISC, 'ramp.png': RAMP}, links={'link.png': 'disc.png'}, left={}, posix_only='symbolic links')
case('-o into a missing directory', ['-o', 'nodir/map.txt', 'disc.png'], 1,
     stderr=text('\nnodir/map.txt が作成できません．\n'), files={'disc.png': DISC}, left={},
     windows=dict(args=['-o', 'nodir\\map.txt', 'disc.png'], stderr=text('\nnodir\\map.txt が作成できません．\n')))
case('-o a directory', ['-o', 'adir', 'disc.png'], 1, stderr=text('\nadir は普通のファイルではありません．\n'),
     files={'disc.png': DISC}, dirs=['adir'], left={})
case('-o a FIFO', ['-o', 'fifo', 'disc.png'], 1, stderr=text('\nfifo は普通のファイルではありません．\n'),
     files={'disc.png': DISC}, fifos=['fifo'], left={}, posix_only='FIFOs')
case('-o without its name', ['disc.png', '-o'], 1, stderr=text('\n-o の値がありません．\n') + USAGE,
     files={'disc.png': DISC}, left={})
case('-o with an empty name', ['-o', '', 'disc.png'], 1, stderr=text('\n-o の値  が間違っています．\n') + USAGE,
     files={'disc.png': DISC}, left={})
case('-o=FILE is no short option', ['-o=map.txt', 'disc.png'], 1,
     stderr=text('\nオプション -o=map.txt が間違っています．\n') + USAGE, files={'disc.png': DISC}, left={})

# The Windows build names the formats it does not read, whatever the case
# expects of the Linux build.
for c in CASES:
    pictures_named = [c['files'][a] for a in c['args'] if a in c.get('files', {})]
    missing = [NOT_ON_WINDOWS.get(b[:2]) for b in pictures_named[:1] if NOT_ON_WINDOWS.get(b[:2])]
    if missing and 'windows' not in c or missing and not c['windows']:
        name = next(a for a in c['args'] if a in c['files'])
        c['windows'] = dict(status=1, stdout=b'', stderr=not_read(name, missing[0], READ_ON_WINDOWS))

# The Windows build's usage lists the formats it reads.
for c in CASES:
    for stream in ('stdout', 'stderr'):
        if isinstance(c[stream], bytes) and USAGE in c[stream] and stream not in c.get('windows', {}):
            c.setdefault('windows', {})[stream] = c[stream].replace(USAGE, USAGE_ON_WINDOWS)
