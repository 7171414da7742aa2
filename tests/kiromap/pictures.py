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


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def black_png(width, height):
    """A black grey PNG of any size, compressed row by row."""
    compress = zlib.compressobj(9)
    row = b'\0' * (width + 1)
    data = b''.join(compress.compress(row) for _ in range(height)) + compress.flush()
    header = struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', data) + png_chunk(b'IEND', b'')


def with_empty_first_data(png):
    """The PNG with an empty image data chunk before its first one: valid,
    and the same picture."""
    at = png.index(b'IDAT') - 4
    return png[:at] + png_chunk(b'IDAT', b'') + png[at:]
