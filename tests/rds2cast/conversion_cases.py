"""The table of rds2cast's end-to-end tests: the recordings to convert, each
made at test time by kiroman itself where kiroman can make it, and the bad
inputs with what rds2cast must say of them.

A recording case is a dict:
  name        unique; the runner can pick cases by a part of it
  maps        {name: bytes} written into an empty working directory first
  record      kiroman's arguments that make the recording, with the keys
              its pauses get (keys); or
  bytes       the recording itself, for one kiroman cannot make
  recording   the recording's name
  pace        rds2cast's pace option and the pause it gives (ms)
  size        (width, height): what the picture needs, worked out by hand
  pauses      how many pauses playback makes in it
  svg         for an SVG case: the moments (ms) to render and the maps
              whose first frames (kiroman /P) the page must show then
  hostile     it holds sequences a terminal must never get; no model of
              the terminal's bytes stands for it but kiroman itself
  player      its page is played in Chromium: the first frame, the next
              after "]", the last after playing
  gif         the GIF's options (args) and the cell they give, in place
              of 9 x 18 pixels, looping
  stepped     False: kiroman's run on a terminal is not compared pause by
              pause (each pause is watched a quarter of a second), which the
              other cases do

A heavy recording is a dict, its recording made of kiroman's of one full
picture shown twice (the first frame, a frame marker and the end), what
frames() gives put in place of the frame marker:
  name, frames
  cast, svg, gif, html
              for each format, 'converted' or 'too large'
  pauses      the pauses the frames add to the picture's, each an event of
              the cast
  unchanged   the frames add nothing to the SVG: the picture's lines stand
              as long as the frames last

A GIF of noise is a dict:
  name, blocks (how many), cell (--cell), made ('converted' or 'too large')

A bad input is a dict:
  name, args, files, dirs, links ({name: target})
  status      the exit status
  message     the text on standard error (as CP932 bytes: it is redirected)
  usage       the usage text follows the message
  stdout      what standard output gets (b'' unless said)
  posix_only  a reason it cannot be held on Windows
  made_gif    (width, height): standard output gets a GIF of this size in
              pixels, in place of stdout; under a configuration of its own,
              the GIF that the system's configuration gives
  image_starved
              run under a limit on its address space (RLIMIT_AS) found by
              the test, under which the GIF's image alone cannot be had
  fonts, font_rules
              run under a configuration of fontconfig of its own
              (FONTCONFIG_FILE): a folder of the system's faces of these
              families, and these rules
  broken_glyphs
              the faces in that folder are copies whose outlines are
              broken
  fifos       FIFOs to make first
  left        the files given, as they were, are all the directory holds
              after the run: no output made, none left beside a name
  windows     fields that stand in for the case's own on Windows

Each case has a group, which ctest runs as one entry: the recordings kiroman
makes (recorded), those written here (written), the heavy ones (heavy) and
the bad inputs (refused); the GIFs of noise are heavy too.
"""
import os

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'samples')


def sample(name):
    with open(os.path.join(SAMPLES, name), 'rb') as f:
        return f.read()


def blocks(depth_map):
    """The blocks of a depth map, each with its line feeds."""
    return [b + b'\n' for b in depth_map.strip(b'\n').split(b'\n\n')]


# A small map of three blocks of 24 columns and 4 rows: each block flattens
# or raises the middle.
EXAMPLE = b'000000000000000000000000\n000000001111111100000000\n000000001122221100000000\n000000000000000000000000\n'
THREE_BLOCKS = (EXAMPLE + b'\n' + EXAMPLE.replace(b'1111111100', b'0000000000') + b'\n'
                + EXAMPLE.replace(b'2222', b'3333'))
# Rows of 6 digits: each listed row ends at the place of the frame marker's
# line feed, so playback pauses before each of them, and once more at the
# end, where the line buffer still holds the last.
SIX_WIDE = b'000000\n001100\n000000\n'

BEGIN = b'\x1b[2J\x1b[>5h'
# What no recording kiroman makes holds: a title (OSC 2), the clipboard
# (OSC 52), queries the terminal would answer with keys (CSI 6n, CSI c,
# DECRQSS in a DCS), a reset, the alternate screen, the scrollback's erase,
# C1 controls in UTF-8 and as raw bytes (one after a lead byte with no
# character), a BEL, a DEL, a NUL (a piece is
# shown up to it), a byte no UTF-8 holds, a title left open across a line
# and a frame marker, and no shown cursor at the end.
HOSTILE = (BEGIN + b'\x1b[1;1H *        *\r\n'
           b'\x1b]2;owned\x07\x1b]52;c;ZWNobyBoaQ==\x1b\\\x1b[6n\x1b[c\x1bP$q"p\x1b\\\x1bc\x1b[?1049h\x1b[3J'
           b'\x1b[2;1H@ABCDEFGHI@ABCD\x07EFGHI\x7f\xc2\x9b6n\x9b5n caf\xc3\xa9 \x82\xa0\r\n'
           b'\x1b[3;1HJKLMN\x00hidden after a NUL\r\n'
           b'\x1b]0;left open\r\n'
           b'\x1b[1;1H\r\n'
           b'\x1b[3;1HTUVWXYZ[\\]TUVWX\x1b_apc\x1b\\\r\n'
           b'\x1b[4;1H\x1b^pm\x1b\\\x1bXsos\x1b\\do\xc2\xc2\x9b\x9b6nne\r\n'
           b'\x1a')

# Text a cast must escape: quotes and backslashes (a lone one last, before
# the quote that ends the JSON string), a tab and a backspace; the
# sequences' ESC bytes are escaped in every cast.
QUOTED = (BEGIN + b'\x1b[1;1H*        *\r\n\x1b[2;1H"say" \\n \\"\\u0041\t\x08x\\\r\n'
          b'\x1b[3;1H\\\r\n\x1b[A\x1b[>5l\r\n\x1a')

# Moves forward that add up to more columns than an int holds, then text or
# tabs: the cursor stops at the last column a terminal view keeps, 160.
FAR_FORWARD = BEGIN + b'\x1b[1;1H' + b'\x1b[99999C' * 21475 + b'\x1b[5100C'

# Text that would end the element the cast is embedded in, open a comment,
# or run a script, if it were taken as markup.
MARKUP = b'</script><script>document.title="owned"</script><!--<b>&amp;</SCRIPT >'



def moving_ball(frames=100, columns=80, rows=18, radius=8):
    """A ball raised 3 over the ground, moving left to right over the frames
    of a depth map whose picture is columns x (rows + 2): the guide row above
    the rows, the cursor's line below. A cell is twice as high as wide."""
    blocks = []
    for k in range(frames):
        x0 = radius + (columns - 2 * radius - 1) * k / (frames - 1)
        y0 = (rows - 1) / 2
        blocks.append(b''.join(b''.join(b'3' if (x - x0) ** 2 + (2 * (y - y0)) ** 2 <= radius ** 2 else b'0'
                                        for x in range(columns)) + b'\n' for y in range(rows)))
    return b'\n'.join(blocks)


RECORDINGS = [
    dict(name='the rising square sample: eight frames', maps={'rising_square.txt': sample('rising_square.txt')},
         record=['/S', 'rising_square.txt'], keys=b'x', recording='rising_square.rds',
         pace=('/V5', 500), size=(64, 20), pauses=7, player=True,
         svg=dict(moments=(1500, 3250, 7500), first_frames=(blocks(sample('rising_square.txt'))[0],
                                                            blocks(sample('rising_square.txt'))[1],
                                                            blocks(sample('rising_square.txt'))[7]))),
    dict(name='a ball moving over 100 frames: a GIF of small cells, played once',
         maps={'ball.txt': moving_ball()}, record=['/S', 'ball.txt'], keys=b'x', recording='ball.rds',
         pace=('/V9', 100), size=(80, 20), pauses=99, gif=dict(args=['--cell=6x12', '--once'], cell=(6, 12)),
         stepped=False),
    dict(name='the pyramid sample: one frame, no pause', maps={'pyramid.txt': sample('pyramid.txt')},
         record=['/S', 'pyramid.txt'], keys=b'x', recording='pyramid.rds',
         pace=('/V9', 100), size=(70, 23), pauses=0),
    dict(name='the disc sample listed with /P: plain lines', maps={'disc.txt': sample('disc.txt')},
         record=['/P', '/S', 'disc.txt'], keys=b'', recording='disc.rds',
         pace=('/V1', 900), size=(64, 20), pauses=0),
    dict(name='recorded while stepping (/K): the first pause takes the first key', maps={'steps.txt': THREE_BLOCKS},
         record=['/S', '/K', 'steps.txt'], keys=b'abc', recording='steps.rds',
         pace=('/V1', 900), size=(24, 6), pauses=2),
    dict(name='a listing of six-digit rows: pauses where playback finds them', maps={'six.txt': SIX_WIDE},
         record=['/P', '/S', 'six.txt'], keys=b'', recording='six.rds',
         pace=('/V', 0), size=(10, 5), pauses=4),
    dict(name='a hostile recording: only the picture reaches the terminal', bytes=HOSTILE,
         recording='hostile.rds', pace=('/V3', 700), size=(33, 5), pauses=1, hostile=True),
    dict(name='quotes, backslashes and control bytes: escaped in the cast', bytes=QUOTED, recording='quoted.rds',
         pace=('/V9', 100), size=(25, 4), pauses=0),
    # The recording's name is the cast's title, the SVG's and the page's:
    # the part behind its last backslash, as a name from Windows has it.
    dict(name='a name of quotes and a backslash: a title that stays whole', bytes=QUOTED,
         recording='a\\say "hi" <b>&amp;.rds', title='say "hi" <b>&amp;.rds', pace=('/V9', 100), size=(25, 4),
         pauses=0, posix_only='Windows takes no " in a name'),
    dict(name='markup in the text: shown as text, never as markup',
         bytes=BEGIN + b'\x1b[1;1H*        *\r\n\x1b[2;1H' + MARKUP + b'\r\n\x1b[1;1H\r\n\x1b[2;1H' + MARKUP[::-1]
         + b'\r\n\x1b[>5l\r\n\x1a', recording='markup.rds', pace=('/V5', 500), size=(len(MARKUP), 4), pauses=1,
         player=True),
    dict(name='moves forward past any column, then text', bytes=FAR_FORWARD + b'A' * 100 + b'\r\n\x1b[>5l\r\n\x1a',
         recording='colwrap.rds', pace=('/V', 0), size=(160, 1), pauses=0, hostile=True),
    dict(name='moves forward past any column, then tabs',
         bytes=FAR_FORWARD + b'\t' * 1000 + b'B\r\n\x1b[>5l\r\n\x1a',
         recording='tabs.rds', pace=('/V:', 0), size=(160, 1), pauses=0, hostile=True),
]


FRAME_MARKER = b'\x1b[1;1H\r\n'


def changing(line, count):
    """count frames, each rewriting one line with one character, A and B in
    turn, as kiroman rewrites a row."""
    pair = b''.join(FRAME_MARKER + b'\x1b[%d;1H%s\r\n' % (line, c) for c in (b'A', b'B'))
    return pair * (count // 2) + pair[:len(pair) // 2] * (count % 2)


# Each takes time by what changes, never by the frames alone or by the
# picture's size, and memory by what is made, which is held once. The
# picture is 125 by 40, line 2 its first row of the stereogram, line 45 below
# it.
HEAVY = [
    dict(name='a full picture, then 1,000,000 frames that change nothing', frames=lambda: FRAME_MARKER * 1000000,
         cast='too large', svg='converted', gif='converted', html='too large', unchanged=True),
    dict(name='430,000 frames that each change a line of the picture', frames=lambda: changing(2, 430000),
         cast='converted', pauses=430000, svg='too large', gif='too large', html='converted'),
    dict(name='150,000 frames that each change a line below it: an SVG of a class a frame, near the limit',
         frames=lambda: changing(45, 150000), cast='converted', pauses=150000, svg='converted', gif='converted',
         html='converted'),
    dict(name='420,000 frames that each change a line below it: a cast near the limit',
         frames=lambda: changing(45, 420000), cast='converted', pauses=420000, svg='too large', gif='too large',
         html='converted'),
    # The player's some 270 kB more than the cast.
    dict(name='446,000 frames that each change a line below it: a cast just under the limit, its page over it',
         frames=lambda: changing(45, 446000), cast='converted', pauses=446000, svg='too large', gif='too large',
         html='too large'),
    dict(name='2,000,000 line feeds on the last line, each a scroll',
         frames=lambda: b'\x1b[128;1Hx' + b'\n' * 2000000, cast='converted', pauses=0, svg='converted',
         gif='converted', html='converted'),
    dict(name='2,000,000 erases of the whole screen', frames=lambda: b'\x1b[2J' * 2000000 + b'\r\n',
         cast='converted', pauses=0, svg='converted', gif='converted', html='converted'),
]

# Noise in a GIF: kiroman's recording of blocks of random digits, its
# picture 125 by 41 cells, each frame new in every cell. In cells of 18 x 56
# pixels, the largest its picture takes within the GIF's bound in pixels,
# the GIF reaches the limit within the frames and is refused; in the usual
# cells it is made (some 18 MB). Its memory is held to the same bound as a
# heavy recording's.
GIF_NOISE = [
    dict(name='110 frames of noise in a GIF of the largest cells: refused at the limit', blocks=110,
         cell='18x56', made='too large'),
    dict(name='110 frames of noise in a GIF', blocks=110, cell='9x18', made='converted'),
]


def text(s):
    """The system's text as it reaches a file or a pipe: CP932, CR LF."""
    return s.replace('\n', '\r\n').encode('cp932')


USAGE = text(
    '\nRDS2CAST Ver.1.00 : ＲＤＳファイルを asciicast，動く SVG，GIF，HTML に変換\n'
    '\nUsage: rds2cast [/V[1-9]] [--svg | --gif [--cell=WxH] [--once] | --html] [-o <出力ファイル名>] [--verbose] <ＲＤＳファイル名>\n\n'
    '        /V[1-9] : コマの間隔（/V1 0.9 秒～/V9 0.1 秒，/V 待ちなし，省略時 /V5）\n'
    '        --svg   : 動く SVG 画像で出力（省略時 asciicast v2）\n'
    '        --gif   : 動く GIF 画像で出力（--cell=WxH 升目の画素数，省略時 9x18；--once 繰り返さない）\n'
    '        --html  : プレーヤー入りの HTML ページで出力（[ と ] で１コマずつ）\n'
    '        -o FILE : FILE へ出力（--output=FILE も同じ．省略時は標準出力，ただし GIF は端末へは出さない）\n'
    '      --verbose : 作れないときの知らせにライブラリの言う理由を添える\n'
    '        --help  : この説明\n'
    '      --version : 版数\n'
    '    １面目と最後の面は 3 秒表示します．\n\n')
NO_GIF = text('\nこの rds2cast は GIF を作れません（libgd なしでビルドされています）．\n')


def bad(name, args, message, status=1, **more):
    BAD_INPUTS.append(dict(name=name, args=args, message=message, status=status, **more))


BAD_INPUTS = []
RECORDING = BEGIN + b'\x1b[1;1H*        *\r\n\x1b[2;1H@ABCDEFGHI\r\n\x1b[1;1H\r\n\x1b[2;1HIIIIIIIIII\r\n\x1b[A\x1b[>5l\r\n\x1a'

bad('no name', [], text('\n読み込むファイル名を入れて下さい．\n'), usage=True)
bad('options only', ['/V5', '--svg'], text('\n読み込むファイル名を入れて下さい．\n'), usage=True)
for args in (['/X', 'p.rds'], ['/V0', 'p.rds'], ['/V12', 'p.rds'], ['/VA', 'p.rds'], ['/V;', 'p.rds'],
             ['-', 'p.rds'], ['/', 'p.rds'], ['--svgx', 'p.rds'], ['--HELP', 'p.rds'], ['/S', 'p.rds']):
    bad('option error %s' % ' '.join(args), args, text('\nオプション %s が間違っています．\n' % args[0]), usage=True,
        files={'p.rds': RECORDING})
# The first option at fault is named, wherever it stands.
bad('the option at fault named among good ones', ['/V5', '--svg', 'p.rds', '/Vx', '/Q'],
    text('\nオプション /Vx が間違っています．\n'), usage=True, files={'p.rds': RECORDING})
for cell in ('3x18', '33x18', '9x7', '9x65', '9', 'x18', '9x', '9x18x', '9X18', '-9x18', '99999999999x18', ''):
    bad('a cell out of bounds or misspelt: --cell=%s' % cell, ['--gif', '--cell=' + cell, 'p.rds'],
        text('\nオプション --cell=%s が間違っています．\n' % cell), usage=True, files={'p.rds': RECORDING})
# The GIF's bound in pixels, which names the option that makes the cells:
# 72 x 36 cells of 32 x 64 pixels fill it (2304 x 2304), a line more is over
# it, and so is the widest picture (160 x 48 cells: 24,576,000 pixels).
TOO_MANY_PIXELS = '\n%s の GIF が大きすぎます（2304×2304 画素分まで）．--cell=WxH で升目を小さくして下さい．\n'


def picture_of(lines, columns):
    """A recording whose picture is columns x lines: a row of x on the line
    above the cursor's last."""
    return BEGIN + b'\x1b[%d;1H' % (lines - 2) + b'x' * columns + b'\r\n\x1b[>5l\r\n\x1a'


bad('a GIF that fills its bound in pixels', ['--gif', '--cell=32x64', 'full.rds'], b'', status=0, made_gif=(2304, 2304),
    files={'full.rds': picture_of(36, 72)}, posix_only='no GIF on Windows')
for _name, _lines, _columns in (('a line over', 37, 72), ('the widest picture', 60, 200)):
    bad('a GIF over its bound in pixels: %s' % _name, ['--gif', '--cell=32x64', 'over.rds'],
        text(TOO_MANY_PIXELS % 'over.rds'), files={'over.rds': picture_of(_lines, _columns)},
        posix_only='no GIF on Windows')
# The image of the picture that libgd cannot have is a lack of memory, not a
# GIF too large; a GIF of no frame is neither (the unit test makes one).
bad('a GIF whose image cannot be had', ['--gif', '--cell=32x64', 'full.rds'],
    text('\nfull.rds の GIF を描くメモリが足りません．\n'), files={'full.rds': picture_of(36, 72)}, image_starved=True,
    posix_only='no GIF on Windows')
# Further below, the heap itself runs out before the image is asked for:
# said, not a crash.
bad('a GIF that the heap cannot hold', ['--gif', '--cell=32x64', 'full.rds'], text('\nメモリが足りません．\n'),
    files={'full.rds': picture_of(36, 72)}, image_starved=True, starved_below=12, posix_only='no GIF on Windows')
# A configuration of fontconfig (FONTCONFIG_FILE) that puts another font in
# the place of the GIF's: a proportional family for its name, another
# monospaced one where it is missing, or that one renamed, which only its
# file tells; each refused, nothing written. The font alone in the folder of
# a configuration draws the GIF that the system's draws. The faces are the
# system's, found when the test runs (fonts-dejavu-core, fonts-liberation).
NO_FONT = text('\nGIF の文字の書体（DejaVu Sans Mono）が見つかりません．\n')


def family_rule(target, family, test=''):
    return ('<match target="%s">%s<edit name="family" mode="assign" binding="strong"><string>%s</string></edit>'
            '</match>' % (target, test, family))


for _name, _fonts, _rules in (
        ('its name made a proportional family', ['DejaVu Sans Mono', 'DejaVu Serif'],
         family_rule('pattern', 'DejaVu Serif', '<test name="family"><string>DejaVu Sans Mono</string></test>')),
        ('missing, another monospaced family found', ['Liberation Mono'], ''),
        ('missing, another monospaced family renamed as it', ['Liberation Mono'],
         family_rule('font', 'DejaVu Sans Mono')),
        ('no font at all', [], '')):
    bad('the GIF\'s font: %s' % _name, ['--gif', 'p.rds'], NO_FONT, files={'p.rds': RECORDING}, fonts=_fonts,
        font_rules=_rules, posix_only='no GIF on Windows', leaks_checked=not _fonts)
bad('the GIF\'s font alone in a configuration\'s folder', ['--gif', 'p.rds'], b'', status=0, made_gif=(90, 54),
    files={'p.rds': RECORDING}, fonts=['DejaVu Sans Mono'], font_rules='', posix_only='no GIF on Windows')
# The font is found, but libgd draws none of its glyphs: under --verbose its
# own words say why.
for _args, _reason in ([], ''), (['--verbose'], '（libgd: Problem doing text layout）\n'):
    bad('the GIF\'s font cannot draw%s' % (', ' + _args[0] if _args else ''), ['--gif'] + _args + ['p.rds'],
        NO_FONT + text(_reason), files={'p.rds': RECORDING}, fonts=['DejaVu Sans Mono'], font_rules='',
        broken_glyphs=True, posix_only='no GIF on Windows')
bad('two names', ['p.rds', 'q.rds'], text('\nファイル名は１つだけ入れて下さい．\n'), usage=True,
    files={'p.rds': RECORDING, 'q.rds': RECORDING})
bad('a missing file', ['missing.rds'], text('\nmissing.rds が見つかりません．\n'))
# An absolute path holds a further "/": a name, not an option.
bad('a missing file named by an absolute path', ['/no-such-folder/missing.rds'],
    text('\n/no-such-folder/missing.rds が見つかりません．\n'))
bad('a directory', ['./adir'], text('\n./adir が読み込めません．\n'), dirs=['adir'])
bad('a file that may not be read', ['secret.rds'], text('\nsecret.rds が読み込めません．\n'),
    files={'secret.rds': RECORDING}, unreadable=['secret.rds'], posix_only='file modes')
# It opens, but reading its start fails.
bad('a file whose read fails', ['mem.rds'], text('\nmem.rds が読み込めません．\n'), links={'mem.rds': '/proc/self/mem'},
    posix_only='/proc')
bad('a depth map', ['map.txt'], text('\nmap.txt はＲＤＳファイルではありません．\n'), files={'map.txt': EXAMPLE})
bad('an empty file', ['empty.rds'], text('\nempty.rds はＲＤＳファイルではありません．\n'), files={'empty.rds': b''})
bad('the end mark alone', ['mark.rds'], text('\nmark.rds はＲＤＳファイルではありません．\n'),
    files={'mark.rds': b'\x1a' + RECORDING})
bad('a cast given back', ['p.cast'], text('\np.cast はＲＤＳファイルではありません．\n'),
    files={'p.cast': b'{"version": 2, "width": 10, "height": 3}\n[0.0, "o", "x"]\n'})
bad('a recording cut short', ['cut.rds'], text('\ncut.rds は途中で切れています（終わりの印がありません）．\n'),
    files={'cut.rds': RECORDING[:len(RECORDING) // 2]})
bad('a recording without its end mark', ['nomark.rds'],
    text('\nnomark.rds は途中で切れています（終わりの印がありません）．\n'), files={'nomark.rds': RECORDING[:-1]})
# Over 32 MiB made of some 14 MB: a row that changes every frame, and sequences
# that take three times their size escaped.
bad('an SVG too large to hold', ['--svg', 'big.rds'], text('\nbig.rds の変換結果が 32 MiB を超えます．\n'),
    files={'big.rds': BEGIN + (b'\x1b[1;1H\r\n\x1b[2;1H' + b'@' * 120 + b'\r\n\x1b[1;1H\r\n\x1b[2;1H'
                               + b'A' * 120 + b'\r\n') * 55000 + b'\x1a'})
bad('a cast too large to hold', ['big.rds'], text('\nbig.rds の変換結果が 32 MiB を超えます．\n'),
    files={'big.rds': BEGIN + (b'\x1b[A' * 40 + b'\r\n') * 120000 + b'\x1a'})
# Asked for, the usage and the version are the output: on standard output.
VERSION = text('rds2cast 1.00\n')
for args, answer in [(['--help'], USAGE), (['--svg', '--help', 'p.rds'], USAGE), (['--version'], VERSION),
                     (['/V3', '--version'], VERSION)]:
    bad('%s asked for' % ' '.join(args), args, b'', status=0, stdout=answer)
    bad('%s that cannot be written' % ' '.join(args), args, text('\n標準出力への書き込みに失敗しました．\n'),
        stdout_to='/dev/full', posix_only='/dev/full')
# A message that cannot be written fails the run, whatever it says.
for args, files in ([], {}), (['missing.rds'], {}), (['map.txt'], {'map.txt': EXAMPLE}):
    bad('a message to a standard error that cannot be written: %s' % ' '.join(args or ['(no name)']), args, b'',
        files=files, stderr_to='/dev/full', posix_only='/dev/full')
bad('a standard output that cannot be written', ['p.rds'], text('\n標準出力への書き込みに失敗しました．\n'),
    files={'p.rds': RECORDING}, stdout_to='/dev/full', posix_only='/dev/full')

# The file -o names: made whole or not at all, an old one left as it was.
OLD_OUTPUT = b'an older cast\n'
# Its name follows -o, or --output's "=": the option without one is at fault.
for args, at_fault in [(['p.rds', '-o'], '-o'), (['-o', '', 'p.rds'], '-o'), (['--output=', 'p.rds'], '--output='),
                       (['--output', 'x.cast', 'p.rds'], '--output'), (['-O', 'x.cast', 'p.rds'], '-O')]:
    bad('a bad output option: %s' % ' '.join(args), args, text('\nオプション %s が間違っています．\n' % at_fault),
        usage=True, files={'p.rds': RECORDING}, left=True)
# The output would take the place of the recording it is made of.
bad('-o naming the recording', ['-o', 'p.rds', 'p.rds'], text('\np.rds は読み込むＲＤＳファイルです．別の名前に出力して下さい．\n'),
    files={'p.rds': RECORDING}, left=True)
bad('-o naming the recording through a link', ['-o', 'link.cast', 'p.rds'],
    text('\nlink.cast は読み込むＲＤＳファイルです．別の名前に出力して下さい．\n'), files={'p.rds': RECORDING},
    links={'link.cast': 'p.rds'}, left=True, posix_only='symbolic links')
bad('-o into a missing directory', ['-o', 'nodir/p.cast', 'p.rds'], text('\nnodir/p.cast が作成できません．\n'),
    files={'p.rds': RECORDING}, left=True,
    windows=dict(args=['-o', 'nodir\\p.cast', 'p.rds'], message=text('\nnodir\\p.cast が作成できません．\n')))
bad('-o a directory', ['-o', 'adir', 'p.rds'], text('\nadir は普通のファイルではありません．\n'),
    files={'p.rds': RECORDING}, dirs=['adir'], left=True)
bad('-o a FIFO', ['-o', 'fifo', 'p.rds'], text('\nfifo は普通のファイルではありません．\n'),
    files={'p.rds': RECORDING}, fifos=['fifo'], left=True, posix_only='FIFOs')
for what, recording, message in [('cut short', RECORDING[:-1], '\np.rds は途中で切れています（終わりの印がありません）．\n'),
                                 ('not a recording', EXAMPLE, '\np.rds はＲＤＳファイルではありません．\n')]:
    bad('-o with a recording %s keeps the old file as it was' % what, ['-o', 'old.cast', 'p.rds'], text(message),
        files={'p.rds': recording, 'old.cast': OLD_OUTPUT}, left=True)
bad('-o with a recording missing keeps the old file as it was', ['-o', 'old.cast', 'missing.rds'],
    text('\nmissing.rds が見つかりません．\n'), files={'old.cast': OLD_OUTPUT}, left=True)
bad('-o with a GIF too large keeps the old file as it was', ['--gif', '--cell=32x64', '-o', 'old.gif', 'wide.rds'],
    text(TOO_MANY_PIXELS % 'wide.rds'), files={'wide.rds': BEGIN + b'\x1b[60;1H' + b'x' * 200
                                                             + b'\r\n\x1b[>5l\r\n\x1a', 'old.gif': OLD_OUTPUT},
    left=True, posix_only='no GIF on Windows')


for _case in RECORDINGS:
    _case['group'] = 'written' if 'bytes' in _case else 'recorded'
for _case in HEAVY + GIF_NOISE:
    _case['group'] = 'heavy'
for _case in BAD_INPUTS:
    _case['group'] = 'refused'
