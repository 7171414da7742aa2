"""Test pictures, made with Pillow in the formats kiromap reads, and large
PNGs written row by row with zlib (too large for Pillow to hold cheaply)."""
import io
import math
import struct
import zlib

from PIL import Image, ImageDraw


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def disc(size=(200, 100), box=(50, 10, 150, 90), background=0, ink=255, mode='L'):
    """A bright ellipse on a dark ground."""
    image = Image.new(mode, size, background)
    ImageDraw.Draw(image).ellipse(box, fill=ink)
    return image


def ramp(width=256, height=64):
    """Black at the left to white at the right."""
    image = Image.new('L', (width, height))
    image.putdata([x * 255 // (width - 1) for _ in range(height) for x in range(width)])
    return image


def cone(width=300, height=150):
    """Brightest in the middle, falling off evenly to black."""
    image = Image.new('L', (width, height))
    image.putdata([int(255 * max(0.0, 1 - math.hypot(x - width / 2, (y - height / 2) * 2) / (width / 2)))
                   for y in range(height) for x in range(width)])
    return image


def transparent_square(grey):
    """A square of one grey on a transparent ground of the same grey."""
    image = Image.new('RGBA', (40, 20), (grey, grey, grey, 0))
    ImageDraw.Draw(image).rectangle((10, 5, 29, 14), fill=(grey, grey, grey, 255))
    return image


def frameless_gif():
    """A GIF's header and its end, with no frame between."""
    return b'GIF89a' + struct.pack('<HHBBB', 10, 10, 0, 0, 0) + b'\x3b'


def moving_disc_frames():
    """Two frames: the disc at the left, then at the right."""
    return [disc(box=(10, 10, 90, 90)), disc(box=(110, 10, 190, 90))]


def animated_gif(frames):
    # Pillow stores the later frames as the part that changed, so the
    # decoder must put each onto what was there before.
    return encoded(frames[0], 'GIF', save_all=True, append_images=frames[1:], duration=100, loop=0)


def spinner_frames(count):
    """A spinner's frames: a dot going round a ring, each frame unlike the
    others."""
    frames = []
    for n in range(count):
        angle = 2 * math.pi * n / count
        x, y = 100 + 60 * math.cos(angle), 50 + 20 * math.sin(angle)
        image = Image.new('L', (200, 100), 0)
        ImageDraw.Draw(image).ellipse((x - 30, y - 25, x + 30, y + 25), fill=255)
        frames.append(image)
    return frames


def swirl_wallpaper(width=16):
    """A dark green wallpaper whose one figure is a light swirl along its
    left edge: about 3.5 % of its map stands off its ground."""
    image = Image.new('RGB', (320, 180), (20, 60, 50))
    draw = ImageDraw.Draw(image)
    draw.arc((-60, 100, 40, 200), 200, 360, fill=(90, 200, 170), width=width)
    draw.arc((-40, 40, 20, 100), 270, 90, fill=(90, 200, 170), width=width)
    return image


def animation(frames, fmt, milliseconds):
    """An animated GIF or WebP of the frames, each shown this long."""
    return encoded(frames[0], fmt, save_all=True, append_images=frames[1:], duration=milliseconds, loop=0,
                   **({'lossless': True} if fmt == 'WEBP' else {}))


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def black_png(width, height, colour=False):
    """A black PNG of any size, grey or in colour, compressed row by row."""
    compress = zlib.compressobj(9)
    row = b'\0' * ((3 if colour else 1) * width + 1)
    data = b''.join(compress.compress(row) for _ in range(height)) + compress.flush()
    header = struct.pack('>IIBBBBB', width, height, 8, 2 if colour else 0, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', data) + png_chunk(b'IEND', b'')


def with_empty_first_data(png):
    """The PNG with an empty image data chunk before its first one: valid,
    and the same picture."""
    at = png.index(b'IDAT') - 4
    return png[:at] + png_chunk(b'IDAT', b'') + png[at:]


# --- the twins: one picture in every format and depth -------------------------

def steps(width=120, height=60):
    """Grey levels in bands and a disc: every digit of 0-9 has its pixels,
    and no pixel stands where a lossless format could round it otherwise."""
    image = Image.new('L', (width, height))
    image.putdata([(x * 10 // width) * 255 // 9 for _ in range(height) for x in range(width)])
    ImageDraw.Draw(image).ellipse((width // 4, height // 4, width * 3 // 4, height * 3 // 4), fill=255)
    return image


def colours(width=120, height=60):
    """Colours whose grey spans the range: a red disc and a green square on
    blue, in few colours, so that a palette holds them exactly."""
    image = Image.new('RGB', (width, height), (0, 0, 200))
    draw = ImageDraw.Draw(image)
    draw.ellipse((10, 5, 70, 55), fill=(255, 40, 40))
    draw.rectangle((80, 10, 110, 50), fill=(60, 255, 120))
    return image


def translucent(width=120, height=60):
    """The colours with opacity rising from left to right, and a hole."""
    image = colours(width, height).convert('RGBA')
    alpha = Image.new('L', (width, height))
    alpha.putdata([x * 255 // (width - 1) for _ in range(height) for x in range(width)])
    ImageDraw.Draw(alpha).rectangle((50, 20, 60, 40), fill=0)
    image.putalpha(alpha)
    return image


def wide_samples(samples):
    """8-bit samples made 16-bit: each v*257, less or more by up to 99, so
    that the low byte is not the high one and a reader that takes either
    byte alone is caught, while the nearest 8-bit value is still v."""
    return [min(65535, max(0, v * 257 + (i * 37) % 199 - 99)) for i, v in enumerate(samples)]


def samples_of(image):
    """The picture's samples, row by row, channel by channel."""
    bands = len(image.getbands())
    data = list(image.getdata())
    return [v for px in data for v in (px if bands > 1 else (px,))]


def png_of(image, bits=8, interlaced=False, palette=None, transparent=None):
    """A PNG written here, so that every depth and interlacing can be had:
    samples of `bits` (16-bit ones as wide_samples makes them; a 1-bit one
    is its top bit), or indices into `palette` ((r, g, b) triples),
    with `transparent` the tRNS chunk's bytes."""
    width, height = image.size
    kinds = {'L': 0, 'RGB': 2, 'LA': 4, 'RGBA': 6, 'P': 3}
    kind = kinds[image.mode]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    samples = samples_of(image)
    if bits == 16:
        samples = wide_samples(samples)
    elif bits < 8 and kind != 3:
        samples = [v >> (8 - bits) for v in samples]

    def row_bytes(xs, y):
        values = [samples[(y * width + x) * channels + c] for x in xs for c in range(channels)]
        if bits == 16:
            return b''.join(struct.pack('>H', v) for v in values)
        if bits == 8:
            return bytes(values)
        out, acc, n = bytearray(), 0, 0
        for v in values:
            acc, n = acc << bits | v, n + bits
            if n == 8:
                out.append(acc)
                acc, n = 0, 0
        if n:
            out.append(acc << (8 - n))
        return bytes(out)

    raw = b''
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)] \
        if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            raw += b'\0' + row_bytes(xs, y)
    header = struct.pack('>IIBBBBB', width, height, bits, kind, 0, 0, 1 if interlaced else 0)
    chunks = png_chunk(b'IHDR', header)
    if palette is not None:
        chunks += png_chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    if transparent is not None:
        chunks += png_chunk(b'tRNS', transparent)
    chunks += png_chunk(b'IDAT', zlib.compress(raw, 9)) + png_chunk(b'IEND', b'')
    return b'\x89PNG\r\n\x1a\n' + chunks


def paletted(image):
    """The picture as palette indices, and its palette."""
    colours_used = sorted(set(image.getdata()))
    index = {c: i for i, c in enumerate(colours_used)}
    indexed = Image.new('P', image.size)
    indexed.putdata([index[c] for c in image.getdata()])
    return indexed, colours_used


def netpbm(image, kind, bits=8):
    """A netpbm picture written here: P1-P6 (plain and raw), or P7 (PAM)."""
    width, height = image.size
    top = 65535 if bits == 16 else 255
    samples = samples_of(image)
    if bits == 16:
        samples = wide_samples(samples)
    if kind in ('P1', 'P4'):
        bits_of = [1 if v < 128 else 0 for v in samples]  # 1 is black
        if kind == 'P1':
            rows = [' '.join(str(b) for b in bits_of[y * width:(y + 1) * width]) for y in range(height)]
            return ('P1\n# a comment\n%d %d\n' % (width, height) + '\n'.join(rows) + '\n').encode()
        data = b''
        for y in range(height):
            row = bits_of[y * width:(y + 1) * width] + [0] * 7
            data += bytes(sum(row[x + i] << (7 - i) for i in range(8)) for x in range(0, width, 8))
        return b'P4\n%d %d\n' % (width, height) + data
    if kind in ('P2', 'P3'):
        per_line = 12
        words = [str(v) for v in samples]
        lines = [' '.join(words[i:i + per_line]) for i in range(0, len(words), per_line)]
        return ('%s\n%d %d\n# a comment among the numbers\n%d\n' % (kind, width, height, top)
                + '\n'.join(lines) + '\n').encode()
    data = b''.join(struct.pack('>H', v) for v in samples) if bits == 16 else bytes(samples)
    if kind == 'P7':
        tuple_type = {'L': 'GRAYSCALE', 'LA': 'GRAYSCALE_ALPHA', 'RGB': 'RGB', 'RGBA': 'RGB_ALPHA'}[image.mode]
        return (b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n'
                % (width, height, len(image.getbands()), top, tuple_type.encode()) + data)
    return b'%s\n%d %d\n%d\n' % (kind.encode(), width, height, top) + data


def bmp(image, compression=None, top_down=False):
    """A BMP written here: 24-bit rows (bottom up, or top down under a
    negative height), or 8- or 4-bit paletted run-length coded (RLE8,
    RLE4)."""
    width, height = image.size
    rows = list(range(height)) if top_down else list(range(height - 1, -1, -1))
    if compression is None:
        rgb = image.convert('RGB')
        px = list(rgb.getdata())
        stride = (width * 3 + 3) & ~3
        data = b''.join(b''.join(bytes((b, g, r)) for r, g, b in px[y * width:(y + 1) * width]).ljust(stride, b'\0')
                        for y in rows)
        palette, bits, method = b'', 24, 0
    else:
        indexed, used = paletted(image.convert('RGB'))
        idx = list(indexed.getdata())
        palette = b''.join(bytes((b, g, r, 0)) for r, g, b in used).ljust(4 * len(used), b'\0')
        bits, method = (8, 1) if compression == 'RLE8' else (4, 2)
        data = b''
        for y in rows:
            row = idx[y * width:(y + 1) * width]
            x = 0
            while x < width:
                run = 1
                while x + run < width and run < 255 and row[x + run] == row[x]:
                    run += 1
                value = row[x] if bits == 8 else row[x] << 4 | row[x]
                data += bytes((run, value))
                x += run
            data += b'\0\0'  # the end of the row
        data += b'\0\1'  # the end of the picture
    colours_count = len(palette) // 4
    info = struct.pack('<IiiHHIIiiII', 40, width, -height if top_down else height, 1, bits, method, len(data),
                       2835, 2835, colours_count, 0)
    offset = 14 + len(info) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + palette + data


def with_transparent_colour(image, colour):
    """The RGB picture with every pixel of one colour made transparent."""
    rgba = image.convert('RGBA')
    rgba.putdata([(r, g, b, 0) if (r, g, b) == tuple(colour) else (r, g, b, 255) for r, g, b, _ in rgba.getdata()])
    return rgba


def tiled_tiff(image, tile=16):
    """An RGB TIFF in tiles of 16 x 16, written here (Pillow writes strips)."""
    rgb = image.convert('RGB')
    width, height = rgb.size
    px = rgb.load()
    tiles = []
    for ty in range(0, height, tile):
        for tx in range(0, width, tile):
            tiles.append(bytes(v for y in range(ty, ty + tile) for x in range(tx, tx + tile)
                               for v in (px[x, y] if x < width and y < height else (0, 0, 0))))
    count = len(tiles)
    entries = 11
    ifd_size = 2 + entries * 12 + 4
    bits_at = 8 + ifd_size
    offsets_at = bits_at + 6
    counts_at = offsets_at + 4 * count
    data_at = counts_at + 4 * count
    offsets = [data_at + i * len(tiles[0]) for i in range(count)]

    def entry(tag, kind, n, value):
        return struct.pack('<HHI', tag, kind, n) + (struct.pack('<I', value) if kind == 4 or n > 1
                                                      else struct.pack('<HH', value, 0))
    ifd = struct.pack('<H', entries) + b''.join([
        entry(256, 3, 1, width), entry(257, 3, 1, height), entry(258, 3, 3, bits_at), entry(259, 3, 1, 1),
        entry(262, 3, 1, 2), entry(277, 3, 1, 3), entry(284, 3, 1, 1), entry(322, 3, 1, tile),
        entry(323, 3, 1, tile), entry(324, 4, count, offsets_at), entry(325, 4, count, counts_at)]) + b'\0' * 4
    return (b'II*\0' + struct.pack('<I', 8) + ifd + struct.pack('<HHH', 8, 8, 8)
            + struct.pack('<%dI' % count, *offsets) + struct.pack('<%dI' % count, *[len(t) for t in tiles])
            + b''.join(tiles))


def arithmetic_jpeg(image):
    """A JPEG coded arithmetically, by libjpeg-turbo's own cjpeg."""
    import subprocess
    done = subprocess.run(['cjpeg', '-arithmetic', '-quality', '95'], input=encoded(image, 'PPM'),
                          stdout=subprocess.PIPE, check=True)
    return done.stdout


# --- hostile pictures ---------------------------------------------------------

def with_data_past_rows(png, extra):
    """The PNG with `extra` bytes in its image data after its rows, which a
    decoder may leave uninflated: the data inflated, lengthened and
    deflated again into one chunk, the other chunks as they were."""
    chunks, at = [], 8
    while at < len(png):
        length, = struct.unpack('>I', png[at:at + 4])
        chunks.append((png[at + 4:at + 8], png[at + 8:at + 8 + length]))
        at += 12 + length
    data = zlib.compress(zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT')) + extra)
    first = next(i for i, (k, _) in enumerate(chunks) if k == b'IDAT')
    kept = chunks[:first] + [(b'IDAT', data)] + [(k, c) for k, c in chunks[first:] if k != b'IDAT']
    return png[:8] + b''.join(png_chunk(k, c) for k, c in kept)


def png_inflating_to(width, height, inflated, interlaced=False):
    """A grey PNG of the given size whose image data inflates to `inflated`
    bytes of zeros (a multiple of 16 MiB), far more than its rows: made of
    one compressed piece repeated, each piece ending in a full flush."""
    piece = 1 << 24
    zeros = b'\0' * piece
    compress = zlib.compressobj(9)
    first = compress.compress(zeros) + compress.flush(zlib.Z_FULL_FLUSH)
    again = compress.compress(zeros) + compress.flush(zlib.Z_FULL_FLUSH)
    assert first[2:] == again
    # The last block, empty and final, and the checksum of all the zeros.
    data = first + again * (inflated // piece - 1) + b'\x03\x00' + struct.pack('>I', (inflated % 65521) << 16 | 1)
    header = struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 1 if interlaced else 0)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', data) + png_chunk(b'IEND', b'')


def with_fill_before(jpeg, marker):
    """The JPEG with 0xFF fill bytes before the first segment of a marker,
    which a decoder must skip as it finds them."""
    at = jpeg.index(b'\xff' + bytes((marker,)))
    return jpeg[:at] + b'\xff' * 5 + jpeg[at:]


def jpeg_of_repeated_scans(scans):
    """A progressive JPEG whose last scan is repeated until it has `scans`
    scans: a progression that no encoder makes."""
    jpeg = encoded(disc(size=(16, 16), box=(2, 2, 13, 13)), 'JPEG', progressive=True)
    last = jpeg.rindex(b'\xff\xda')
    scan = jpeg[last:-2]
    count = jpeg.count(b'\xff\xda')
    return jpeg[:-2] + scan * (scans - count) + b'\xff\xd9'


def jpeg_of_many_scans():
    """A valid progressive JPEG of 2,688 scans, written here: an 8 x 8
    picture of flat grey in 3 components, each component's DC and each of
    its 63 AC coefficients sent alone, from the 13th bit down to the first.
    Each table holds a single code, '0': a DC difference of 0 and the end
    of a block, which is all that flat grey needs."""
    def segment(marker, body):
        return b'\xff' + bytes((marker,)) + struct.pack('>H', len(body) + 2) + body
    quant = segment(0xDB, b'\x00' + b'\x01' * 64)
    frame = segment(0xC2, struct.pack('>BHHB', 8, 8, 8, 3) + b''.join(bytes((c, 0x11, 0)) for c in (1, 2, 3)))
    one_code = bytes((1,) + (0,) * 15) + b'\x00'
    tables = segment(0xC4, b'\x00' + one_code) + segment(0xC4, b'\x10' + one_code)

    def scan(component, first, last, high, low):
        # The code '0', padded with ones: one block's DC, refinement bit or end.
        return segment(0xDA, bytes((1, component, 0x00, first, last, high << 4 | low))) + b'\x7f'
    scans = b''
    for component in (1, 2, 3):
        scans += scan(component, 0, 0, 0, 13) + b''.join(scan(component, 0, 0, al + 1, al) for al in range(12, -1, -1))
        for k in range(1, 64):
            scans += scan(component, k, k, 0, 13) + b''.join(scan(component, k, k, al + 1, al)
                                                            for al in range(12, -1, -1))
    return b'\xff\xd8' + quant + frame + tables + scans + b'\xff\xd9'


def gif_frame_past_canvas():
    """A GIF of a 4 x 4 canvas whose one frame, 200 x 200 at (100, 100),
    stands past it, and whose data is cut short."""
    screen = b'GIF89a' + struct.pack('<HHBBB', 4, 4, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
    frame = b'\x2c' + struct.pack('<HHHHB', 100, 100, 200, 200, 0) + b'\x02\x02\x4c\x01\x00'
    return screen + frame + b'\x3b'


GREY_WHITE_BLACK = [128, 128, 128, 255, 255, 255, 0, 0, 0, 0, 0, 0]


def gif_image_data(image):
    """The coded pixels of a paletted picture (its LZW minimum code size and
    data blocks), as Pillow codes them, cut out of a GIF of it alone."""
    gif = encoded(image, 'GIF', optimize=False)
    at = 13 + (3 << ((gif[10] & 7) + 1) if gif[10] & 0x80 else 0)
    while gif[at] == 0x21:  # extensions before the picture
        at += 2
        while gif[at]:
            at += gif[at] + 1
        at += 1
    flags = gif[at + 9]
    at += 10 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0)
    end = at + 1
    while gif[end]:
        end += gif[end] + 1
    return gif[at:end + 1]


def gif_of_frames(width, height, frames, delay=10):
    """A GIF written here from (left, top, picture, disposal) frames, their
    pixels indices into grey, white, black: the disposals as given, each
    frame's delay in hundredths of a second (None: no control block)."""
    out = b'GIF89a' + struct.pack('<HHBBB', width, height, 0x81, 0, 0) + bytes(GREY_WHITE_BLACK)
    for left, top, image, disposal in frames:
        image.putpalette(GREY_WHITE_BLACK)
        if delay is not None:
            out += b'\x21\xf9\x04' + bytes((disposal << 2,)) + struct.pack('<H', delay) + b'\x00\x00'
        out += b'\x2c' + struct.pack('<HHHHB', left, top, image.width, image.height, 0) + gif_image_data(image)
    return out + b'\x3b'


def lzw_of_one_colour(pixels):
    """The LZW data blocks (minimum code size 2) of pixels of colour 0: each
    code one pixel longer than the one before, so that 4 * 10^9 pixels take
    about 1.5 MB."""
    out, acc, bits, width = bytearray(), 0, 0, 3

    def put(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    put(4)  # clear
    done, next_code, run, code = 0, 6, 1, 0
    while done < pixels:
        left = pixels - done
        if left < run:  # the rest: an earlier code as long as it
            put(0 if left == 1 else 6 + left - 2)
            break
        put(code)
        done += run
        if next_code < 4096:
            code, run = next_code, run + 1
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
    put(5)  # end
    if bits:
        out.append(acc & 255)
    blocks = bytearray([2])
    for i in range(0, len(out), 255):
        blocks += bytes([len(out[i:i + 255])]) + out[i:i + 255]
    return bytes(blocks + b'\0')


def gif_of_frames_past_a_point(side, count):
    """A GIF of a 1 x 1 canvas and count frames of side x side: nearly all
    of each frame lies past the canvas, and all of it must be decoded."""
    out = b'GIF89a' + struct.pack('<HHBBB', 1, 1, 0x81, 0, 0) + bytes(GREY_WHITE_BLACK)
    frame = b'\x2c' + struct.pack('<HHHHB', 0, 0, side, side, 0) + lzw_of_one_colour(side * side)
    return out + frame * count + b'\x3b'


def flat(width, height, index):
    image = Image.new('P', (width, height), index)
    image.putpalette(GREY_WHITE_BLACK)
    return image


def gif_with_a_code_past_its_table(width=10, height=10):
    """A GIF of white whose codes (3 bits, a clear before each two pixels)
    hold, at the middle, a code that its table has no entry for: giflib
    reads on over it as if it were one."""
    codes = []
    for n in range(width * height // 2):
        codes += [4, 1, 7 if n == width * height // 4 else 1]
    codes.append(5)
    data, acc, bits = bytearray(), 0, 0
    for code in codes:
        acc |= code << bits
        bits += 3
        while bits >= 8:
            data.append(acc & 255)
            acc >>= 8
            bits -= 8
    if bits:
        data.append(acc & 255)
    blocks = bytearray([2])
    for i in range(0, len(data), 255):
        blocks += bytes([len(data[i:i + 255])]) + data[i:i + 255]
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0x81, 0, 0) + bytes(GREY_WHITE_BLACK)
            + b'\x2c' + struct.pack('<HHHHB', 0, 0, width, height, 0) + bytes(blocks) + b'\0\x3b')
