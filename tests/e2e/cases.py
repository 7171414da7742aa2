"""The end-to-end cases: arguments, files and key bytes in, the exact bytes of
standard output, the exit status and the files left behind out.

Each case is a dict:
  name          unique; the runner can pick cases by a part of it
  args          the command-line arguments after the program name; {work}
                stands for the working directory's absolute path, also in stdout
  files         {name: bytes} written into an empty working directory first
  dirs, links   directories to make, {name: target} symbolic links to make
  hardlinks     {name: target} hard links to make to files made before
  keys          bytes on standard input (the keyboard); it ends after them
  stdout        the exact bytes expected on standard output
  status        the expected exit status
  expect_files  {name: bytes or None}; None: the file must not exist
  posix_only    a reason the case cannot be held on Windows (under Wine)
  names         how the system reads names: 'cp932' (Windows always; on Linux
                the run is under a Shift JIS locale) or 'bytes' (a locale of
                another encoding, which Windows has not); any, without
  group         the section it stands in, which ctest runs as one entry
"""


def text(s):
    """The system's text as it reaches a file or a pipe: CP932, CR LF."""
    return s.replace('\n', '\r\n').encode('cp932')


def raw(b):
    """Bytes drawn on the screen or recorded, line feeds as CR LF."""
    return b.replace(b'\n', b'\r\n')


USAGE = text(
    '\nKIROMAN Ver.1.00 : キャラクタＲＤＳの作成と表示\n'
    '\nUseage: KIROMAN [/K][/P][/S][/V[1-9]] <ファイル名>\n\n'
    '        /K     : 表示のコマ送りモード\n'
    '        /P     : １面目の画像表示(Non ESC)\n'
    '        /S     : ＲＤＳ画像の保存\n'
    '        /V     : ＲＤＳファイルの表示（表示速度1～9）\n'
    '    ファイル名 : 原図ファイル名 [ /V : ＲＤＳファイル名 ]\n\n')
BAD_OPTION = text('\nオプションが間違っています．\n') + USAGE
NO_NAME = text('\n読み込むファイル名を入れて下さい．\n') + USAGE
TOO_LONG = text('\nファイル名が長すぎます．\n')
COMBINATION = text('\nオプションの組み合わせが間違っています．\n') + USAGE
ABORTED = text('\n実行を中断しました．\n')


def not_found(name):
    return text('\n%s が見つかりません．\n' % name) + USAGE


def unreadable(name):
    return text('\n%s が読み込めません．\n' % name)


def data_error(frame, row, col):
    return text('\n %d 面，%d 行，%d 個目の原図データが間違っています．\n' % (frame, row, col)) + ABORTED


def lines(*rows):
    """Plain listed rows, each ended by CR LF."""
    return b''.join(raw(r + b'\n') for r in rows)


# The worked example: four rows of 24 digits and the frame they give.
EXAMPLE = b'000000000000000000000000\n000000001111111100000000\n000000001122221100000000\n000000000000000000000000\n'
EXAMPLE_FRAME = [b' *        *', b'@ABCDEFGHI@ABCDEFGHI@ABC', b'JKLMNOPQSJKLMNOP0QSJKLMN',
                 b'TUVWXYZ[]TVWXY0Z1[]TVWXY', b'@ABCDEFGHI@ABCDEFGHI@ABC']

# Rows of all zeros repeat their seed strip; the strips go by row, three in turn.
STRIPS = [b'@ABCDEFGHI', b'JKLMNOPQRS', b'TUVWXYZ[\\]']


def zeros_row(row, width):
    """Image row `row` (from 1) of a row of `width` zeros."""
    strip = STRIPS[(row - 1) % 3]
    return (strip * 13)[:width]


CASES = []
GROUP = []  # the section the cases below stand in


def group(name):
    GROUP[:] = [name]


def case(name, args, stdout, status, **more):
    CASES.append(dict(name=name, args=args, stdout=stdout, status=status, group=GROUP[0], **more))


# --- the command line -------------------------------------------------------
group('command_line')

case('no arguments print the usage', [], USAGE, 1)

for args in (['/X', 'p.txt'], ['/K1', 'p.txt'], ['/Kx', 'p.txt'], ['/V12', 'p.txt'], ['/V0', 'p.txt'],
             ['/VA', 'p.txt'], ['/', 'p.txt'], ['-', 'p.txt'], ['/P', '/Q', 'p.txt'],
             ['/K', '/K', '/K', '/K', '/K', 'p.txt']):
    case('option error %s' % ' '.join(args), args, BAD_OPTION, 1, files={'p.txt': EXAMPLE})

case('an option error comes before a later missing name', ['/Z', 'missing.txt'], BAD_OPTION, 1)
case('no name after the options', ['/P'], NO_NAME, 1)
case('an empty argument empties the name', ['p.txt', ''], NO_NAME, 1, files={'p.txt': EXAMPLE})
case('a missing file', ['/P', 'missing.txt'], not_found('missing.txt'), 1)
case('a missing file is reported before the combination', ['/K', '/P', 'missing.txt'],
     not_found('missing.txt'), 1)
case('a name of 127 characters is taken', ['/P', 'n' * 127], not_found('n' * 127), 1)
case('a name of 128 characters is too long', ['/P', 'n' * 128], TOO_LONG + USAGE, 1)
case('a directory cannot be read', ['/P', 'adir'], unreadable('adir'), 1, dirs=['adir'])
case('the second of two names is the source', ['first.txt', '/P', 'second.txt'],
     lines(b'*        *', b'IIIIIIIIIIIIIIIIIIIIII'), 0,
     files={'first.txt': b'x\n', 'second.txt': b'9' * 22 + b'\n'})
case('a backslash is part of the name', ['/P', 'data\\pic.dat'], lines(*EXAMPLE_FRAME), 0,
     files={'data\\pic.dat': EXAMPLE})
# An absolute path holds a further "/": a name, not an option.
case('an absolute path is a file name', ['/P', '{work}/maps/p.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'maps/p.txt': EXAMPLE})
case('a missing file named by an absolute path', ['/P', '{work}/none.txt'], not_found('{work}/none.txt'), 1)
case('a name with a "/" only at its start is an option', ['/P', '/p.txt'], BAD_OPTION, 1, files={'p.txt': EXAMPLE})

for args in (['/P', '/K', 'p.txt'], ['/v', '-p', 'p.txt'], ['/V', '/S', 'p.txt'], ['/V', '/P', '/S', '/K', 'p.txt']):
    case('combination %s' % ' '.join(args), args, COMBINATION, 1, files={'p.txt': EXAMPLE})

# --- the first frame as plain lines (/P) -------------------------------------
group('listing')

case('first frame of the worked example', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME), 0, files={'p.txt': EXAMPLE})
case('options in either case and with a dash', ['-p', 'p.txt'], lines(*EXAMPLE_FRAME), 0, files={'p.txt': EXAMPLE})
case('only the first block is listed', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'p.txt': b'\n\n\n' + EXAMPLE + b'\n\n' + b'9999\nxyz\n'})
case('CR LF line ends read as LF', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'p.txt': b'\r\n' + EXAMPLE.replace(b'\n', b'\r\n')})
case('CR bytes are dropped wherever they stand', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'p.txt': EXAMPLE.replace(b'1', b'1\r')})
case('0x1A ends the data', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME[:3]), 0,
     files={'p.txt': EXAMPLE[:50] + b'\x1a' + EXAMPLE[50:]})
# Many editors save a file without its last line feed.
case('a last row without a line feed is read as a row', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'p.txt': EXAMPLE[:-1]})
case('a last row of 126 digits without a line feed still fails at column 127', ['/P', 'p.txt'],
     lines(b' ' * 52 + b'*        *') + data_error(1, 1, 127), 1, files={'p.txt': b'0' * 126})
case('a row cut by 0x1A is read as a row', ['/P', 'p.txt'], lines(*EXAMPLE_FRAME[:3], b'TUVW'), 0,
     files={'p.txt': EXAMPLE[:54] + b'\x1a' + EXAMPLE[54:]})
case('blank lines only', ['/P', 'p.txt'], raw(b'\x1b[>5l\n'), 0, files={'p.txt': b'\n\r\n\n'})
case('an empty file', ['/P', 'p.txt'], raw(b'\x1b[>5l\n'), 0, files={'p.txt': b''})
case('a row of 125 digits fits one read', ['/P', 'p.txt'],
     lines(b' ' * 51 + b'*        *', zeros_row(1, 125)), 0, files={'p.txt': b'0' * 125 + b'\n'})
case('a row of 126 digits fails at column 127', ['/P', 'p.txt'],
     lines(b' ' * 52 + b'*        *') + data_error(1, 1, 127), 1, files={'p.txt': b'0' * 126 + b'\n'})
case('a bad character in the first row still lists the guide row', ['/P', 'p.txt'],
     lines(b' *        *') + data_error(1, 1, 3), 1, files={'p.txt': b'00a000000000000000000000\n'})
case('a bad character in a later row lists the rows before it', ['/P', 'p.txt'],
     lines(*EXAMPLE_FRAME[:3]) + data_error(1, 3, 2), 1,
     files={'p.txt': EXAMPLE[:50] + b'1a1\n'})
case('a line of spaces is a row, bad at column 1', ['/P', 'p.txt'],
     lines(b'*        *') + data_error(1, 1, 1), 1, files={'p.txt': b'   \n'})
case('a NUL byte in a row is bad data', ['/P', 'p.txt'],
     lines(b'*        *') + data_error(1, 1, 2), 1, files={'p.txt': b'0\x000\n'})
case('a 39-row block lists 39 image rows', ['/P', 'p.txt'],
     lines(b'*        *', *[zeros_row(r, 10) for r in range(1, 40)]), 0,
     files={'p.txt': b'0000000000\n' * 39})
case('a 45-row block lists the same 40 lines', ['/P', 'p.txt'],
     lines(b'*        *', *[zeros_row(r, 10) for r in range(1, 40)]), 0,
     files={'p.txt': b'0000000000\n' * 44 + b'x\n'})
case('rows of one block may differ in length', ['/P', 'p.txt'],
     lines(b'*        *', b'@ABCDEFGHI@A', b'SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS', b'T'), 0,
     files={'p.txt': b'000000000000\n' + b'9' * 38 + b'\n0\n'})

# --- animation ---------------------------------------------------------------
group('animation')

BEGIN = b'\x1b[2J\x1b[>5h'
MARKER = b'\x1b[1;1H\n'
SHOW_CURSOR = b'\x1b[>5l\n'


def at(line, row):
    """A frame row written at its screen line (from 1)."""
    return b'\x1b[%d;1H' % line + row + b'\n'


def whole(rows):
    return b''.join(at(i + 1, r) for i, r in enumerate(rows))


# The worked example with its second row flattened: only that row changes.
FLAT_SECOND = EXAMPLE.replace(b'000000001111111100000000', b'0' * 24)
ANIMATION = EXAMPLE + b'\n' + FLAT_SECOND
ANIMATION_SCREEN = (BEGIN + whole(EXAMPLE_FRAME) + MARKER + at(3, zeros_row(2, 24))
                    + b'\n' + SHOW_CURSOR)

case('one block is drawn whole and the cursor goes below it', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR), 0, files={'p.txt': EXAMPLE})
case('one block ended by blank lines ends the same way', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR), 0, files={'p.txt': EXAMPLE + b'\n\n\n'})
case('a later frame writes the marker and the changed rows only', ['p.txt'], raw(ANIMATION_SCREEN), 0,
     files={'p.txt': ANIMATION})
case('blank lines between blocks act as one', ['p.txt'], raw(ANIMATION_SCREEN), 0,
     files={'p.txt': b'\n\n' + EXAMPLE + b'\n\n\n' + FLAT_SECOND + b'\n'})
case('two identical blocks: the marker alone, then the cursor up', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + MARKER + b'\x1b[A' + SHOW_CURSOR), 0,
     files={'p.txt': EXAMPLE + b'\n' + EXAMPLE})
case('blank lines only clear the screen and restore it', ['p.txt'], raw(BEGIN + SHOW_CURSOR), 0,
     files={'p.txt': b'\n\n'})
case('a shorter frame leaves the lower rows of the one before', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + MARKER + b'\x1b[A' + SHOW_CURSOR), 0,
     files={'p.txt': EXAMPLE + b'\n' + EXAMPLE[:50]})
# The fourth block is compared with the first, which the other buffer still
# holds: its second row counts as unchanged, so line 3 keeps the second block's.
case('the comparison reads the older frame the other buffer holds', ['p.txt'],
     raw(BEGIN + whole([b'*        *', b'@ABCDEFGHI', b'JKLMNOPQRS']) + MARKER + at(3, b'SSSSSSSSSS')
         + MARKER + MARKER + b'\x1b[A' + SHOW_CURSOR), 0,
     files={'p.txt': b'0000000000\n0000000000\n\n0000000000\n9999999999\n\n0000000000\n\n'
                     b'0000000000\n0000000000\n'})
case('a row that is a prefix of the row before is not rewritten', ['p.txt'],
     raw(BEGIN + whole([b'*        *', b'@ABCDEFGHI@ABCDEFGHI']) + MARKER + b'\x1b[A' + SHOW_CURSOR), 0,
     files={'p.txt': b'0' * 20 + b'\n\n' + b'0' * 10 + b'\n'})
case('a shorter row that differs is rewritten', ['p.txt'],
     raw(BEGIN + whole([b'*        *', b'@ABCDEFGHI@ABCDEFGHI']) + MARKER + at(2, b'IIII') + b'\x1b[A'
         + SHOW_CURSOR), 0, files={'p.txt': b'0' * 20 + b'\n\n' + b'9' * 4 + b'\n'})
case('a longer row always differs at the old NUL', ['p.txt'],
     raw(BEGIN + whole([b'*        *', b'@ABCDEFGHI']) + MARKER + at(2, b'@ABCDEFGHI@') + b'\x1b[A'
         + SHOW_CURSOR), 0, files={'p.txt': b'0' * 10 + b'\n\n' + b'0' * 11 + b'\n'})
# The guide row stands over the middle of each frame's first row: a wider
# or a narrower frame rewrites it at line 1, where it always stands.
WIDE_GUIDE = b' ' * 19 + b'*        *'
case('a wider frame moves the guide row in its place', ['p.txt'],
     raw(BEGIN + whole([b'*        *', b'@ABCDEFGHI']) + MARKER + at(1, WIDE_GUIDE) + at(2, b'@ABCDEFGHI' * 6)
         + b'\x1b[A' + SHOW_CURSOR), 0, files={'p.txt': b'0' * 10 + b'\n\n' + b'0' * 60 + b'\n'})
case('a narrower frame moves the guide row in its place', ['p.txt'],
     raw(BEGIN + whole([WIDE_GUIDE, b'@ABCDEFGHI' * 6]) + MARKER + at(1, b'*        *') + SHOW_CURSOR), 0,
     files={'p.txt': b'0' * 60 + b'\n\n' + b'0' * 10 + b'\n'})
case('a 45-row block shows 39 rows and the next block follows', ['p.txt'],
     raw(BEGIN + whole([b'*        *'] + [zeros_row(r, 10) for r in range(1, 40)]) + MARKER
         + at(2, b'IIIIIIIIII') + b'\x1b[A' + SHOW_CURSOR), 0,
     files={'p.txt': b'0000000000\n' * 45 + b'\n9999999999\n'})
case('the cursor goes down past the unchanged rows below', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + MARKER + at(2, b'IIIIIIIIIIIIIIIIIIIIIIII') + b'\n\n' + SHOW_CURSOR), 0,
     files={'p.txt': EXAMPLE + b'\n' + b'9' * 24 + EXAMPLE[24:]})
# A block's first row is read into the line buffer, the rows after it where
# they stand in the source: a row of 126 digits is one too long either way.
for rows, row in ((b'', 1), (b'0' * 24 + b'\n', 2)):
    case('a row of 126 digits as row %d fails at column 127 when drawn' % row, ['p.txt'],
         raw(BEGIN + SHOW_CURSOR) + data_error(1, row, 127), 1, files={'p.txt': rows + b'0' * 126 + b'\n'})
case('a bad character in frame 2, row 3', ['p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR) + data_error(2, 3, 2), 1,
     files={'p.txt': EXAMPLE + b'\n0000\n0000\n1a1\n'})
case('step mode takes keys and ends the same', ['/K', 'p.txt'], raw(ANIMATION_SCREEN), 0,
     files={'p.txt': ANIMATION}, keys=b'ab\r')

# --- recording (/S) ------------------------------------------------------------
group('recording')

case('a recording holds everything drawn, then 0x1A', ['/S', 'p.txt'], raw(ANIMATION_SCREEN), 0,
     files={'p.txt': ANIMATION}, expect_files={'p.rds': raw(ANIMATION_SCREEN) + b'\x1a'})
case('a recording of the first frame holds plain lines', ['/P', '/S', 'pic.txt'], lines(*EXAMPLE_FRAME), 0,
     files={'pic.txt': EXAMPLE}, expect_files={'pic.rds': lines(*EXAMPLE_FRAME) + b'\x1a'})
case('a recording ended by the end of the input', ['/S', 'p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR), 0, files={'p.txt': EXAMPLE + b'\n\n'},
     expect_files={'p.rds': raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR) + b'\x1a'})
case('a recording of blank lines under /P holds the restore only', ['/P', '/S', 'p.txt'], raw(SHOW_CURSOR), 0,
     files={'p.txt': b'\n\n'}, expect_files={'p.rds': raw(SHOW_CURSOR) + b'\x1a'})
case('a recording ended by a data error leaves the message out', ['/S', 'p.txt'],
     raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR) + data_error(2, 1, 1), 1,
     files={'p.txt': EXAMPLE + b'\nz\n'},
     expect_files={'p.rds': raw(BEGIN + whole(EXAMPLE_FRAME) + b'\x1b[A' + SHOW_CURSOR) + b'\x1a'})
case('a data error under /P /S keeps the rows listed before it', ['/P', '/S', 'p.txt'],
     lines(*EXAMPLE_FRAME[:2]) + data_error(1, 2, 1), 1, files={'p.txt': EXAMPLE[:25] + b' \n'},
     expect_files={'p.rds': lines(*EXAMPLE_FRAME[:2]) + b'\x1a'})

for source, recording in (('PIC.TXT', 'PIC.rds'), ('PIC', 'PIC.rds'), ('DATA\\PIC.DAT', 'PIC.rds'),
                          ('PIC.R', 'PIC.rds'), ('PIC.RDS.TXT', 'PIC.RDS.rds'), ('a.b\\PIC', 'PIC.rds'),
                          ('pic.', 'pic.rds'), ('./pic', './pic.rds'),
                          ('maps.d/pic', 'maps.d/pic.rds'), ('maps.d/../pic', 'pic.rds'),
                          ('maps.d/pic.txt', 'maps.d/pic.rds')):
    case('recording name of %r is %s' % (source, recording), ['/P', '/S', source], lines(*EXAMPLE_FRAME), 0,
         files={source: EXAMPLE}, expect_files={recording: lines(*EXAMPLE_FRAME) + b'\x1a'})

# The kanji ソ (0x83 0x5C) and 表 (0x95 0x5C) end in the byte of the
# backslash: read byte by byte, the name is taken from behind it; in code
# page 932 a kanji is one character, and only a backslash of its own counts.
for names, source, recording in (('bytes', b'\x95\x5c.TXT', b'.rds'),
                                 ('cp932', b'\x83\x5c.txt', b'\x83\x5c.rds'),
                                 ('cp932', b'\x95\x5c.TXT', b'\x95\x5c.rds'),
                                 ('cp932', b'\x95\x5c\\\x83\x5c.txt', b'\x83\x5c.rds')):
    case('recording name of %r where names are %s is %r' % (source, names, recording), ['/P', '/S', source],
         lines(*EXAMPLE_FRAME), 0, files={source: EXAMPLE}, names=names,
         expect_files={recording: lines(*EXAMPLE_FRAME) + b'\x1a'})

CLASH = text('\n出力ファイル名と原図ファイル名が重複してしまいます．(;_;)\n')
for source in ('PIC.RDS', 'pic.rds', 'PIC.RDSX', 'DIR.RDS\\PIC', 'p.rDs', 'dir.rds/pic'):
    case('a source named %s looks like a recording' % source, ['/S', source],
         CLASH + text('%s の拡張子(.rds)を変更して下さい．\n' % source), 1, files={source: EXAMPLE})

# The recording's name may lead to the source itself: nothing is asked, and
# the depth map is left as it is.
for kind in ('links', 'hardlinks'):
    for args in (['/S', 'self.txt'], ['/P', '/S', 'self.txt']):
        case('a recording that would be its own source (%s, %s)' % (kind, ' '.join(args)), args, CLASH, 1,
             files={'self.txt': EXAMPLE}, keys=b'y', expect_files={'self.txt': EXAMPLE},
             **{kind: {'self.rds': 'self.txt'}})

case('a derived name of 128 bytes is too long', ['/S', 'n' * 124], TOO_LONG, 1,
     files={'n' * 124: EXAMPLE}, expect_files={'n' * 124 + '.rds': None})
case('a derived name of 127 bytes is taken', ['/P', '/S', 'n' * 123], lines(*EXAMPLE_FRAME), 0,
     files={'n' * 123: EXAMPLE}, expect_files={'n' * 123 + '.rds': lines(*EXAMPLE_FRAME) + b'\x1a'})


def prompt(name):
    return text('\n%s が存在します．上書きしてよろしいですか？(y/[n])\n' % name)


OLD = b'old recording\r\n\x1a'
for keys in (b'y', b'xy', b'Y', b'\xdd', b'q\x00y'):
    case('overwrite agreed with %r' % keys, ['/P', '/S', 'p.txt'], prompt('p.rds') + lines(*EXAMPLE_FRAME), 0,
         files={'p.txt': EXAMPLE, 'p.rds': OLD}, keys=keys,
         expect_files={'p.rds': lines(*EXAMPLE_FRAME) + b'\x1a'})
for keys in (b'n', b'N', b'\r', b'x\xd0', b''):
    case('overwrite declined with %r' % keys, ['/S', 'p.txt'], prompt('p.rds') + ABORTED, 1,
         files={'p.txt': EXAMPLE, 'p.rds': OLD}, keys=keys, expect_files={'p.rds': OLD})
case('an unreadable recording is still asked about', ['/S', 'p.txt'], prompt('p.rds') + ABORTED, 1,
     files={'p.txt': EXAMPLE}, links={'p.rds': 'nowhere/at/all'}, keys=b'n')
case('a recording that cannot be created', ['/S', 'p.txt'],
     prompt('p.rds') + text('\n%s が作成できません．\n' % 'p.rds'), 1,
     files={'p.txt': EXAMPLE}, links={'p.rds': 'nowhere/at/all'}, keys=b'y')
# Only a file is a recording: a directory is refused before anything is
# asked (a FIFO and a socket: tests/process).
case('a directory at the recording\'s name is refused', ['/S', 'p.txt'],
     text('\n%s は普通のファイルではありません．\n' % 'p.rds'), 1,
     files={'p.txt': EXAMPLE}, dirs=['p.rds'], keys=b'y')
# A link at the recording's name is written through, into whatever it
# leads to (Wine shows Windows a Unix link as what it leads to: here a file
# and a device, which a run puts its recording in place of, or refuses).
WINE_SHOWS_NO_LINK = 'Wine shows a symbolic link as what it leads to'
case('a link at the recording\'s name is written through', ['/P', '/S', 'p.txt'],
     prompt('p.rds') + lines(*EXAMPLE_FRAME), 0, files={'p.txt': EXAMPLE, 'kept.rds': OLD},
     links={'p.rds': 'kept.rds'}, keys=b'y', expect_files={'kept.rds': lines(*EXAMPLE_FRAME) + b'\x1a'},
     posix_only=WINE_SHOWS_NO_LINK)
case('a recording that cannot be written is reported', ['/P', '/S', 'p.txt'],
     prompt('p.rds') + lines(*EXAMPLE_FRAME) + text('\n%s への書き込みに失敗しました．\n' % 'p.rds'), 1,
     files={'p.txt': EXAMPLE}, links={'p.rds': '/dev/full'}, keys=b'y', posix_only=WINE_SHOWS_NO_LINK)

# --- playback (/V) -------------------------------------------------------------
group('playback')

RECORDING = raw(ANIMATION_SCREEN) + b'\x1a'
case('a recording plays back as it was drawn', ['/V', 'p.rds'], raw(ANIMATION_SCREEN), 0,
     files={'p.rds': RECORDING})
case('playback with step mode and a speed', ['/V5', '/K', 'p.rds'], raw(ANIMATION_SCREEN), 0,
     files={'p.rds': RECORDING}, keys=b'a\r')
case('nothing after the 0x1A is shown', ['-v', 'p.rds'], raw(ANIMATION_SCREEN), 0,
     files={'p.rds': RECORDING + b'garbage\r\n'})
case('a /P recording plays as plain lines', ['/V9', 'p.rds'], lines(b'*        *', b'IIIIII'), 0,
     files={'p.rds': lines(b'*        *', b'IIIIII') + b'\x1a'})
case('a file that is not a recording is shown line by line', ['/V', 'p.txt'],
     raw(b'000000\n12\n'), 0, files={'p.txt': b'000000\r\n12\n\x1a99\n'})
case('a last line without a line feed is played as it stands', ['/V', 'p.txt'], raw(b'0\n1'), 0,
     files={'p.txt': b'0\n1'})
case('a last line without a line feed is played as it stands with a speed', ['/V5', 'p.txt'], raw(b'0\n12345678'), 0,
     files={'p.txt': b'0\n12345678'})
case('a long line plays back in pieces', ['/V', 'p.txt'], raw(b'7' * 300 + b'\n'), 0,
     files={'p.txt': b'7' * 300 + b'\n'})
case('a directory cannot be played', ['/V', 'adir'], unreadable('adir'), 1, dirs=['adir'])
