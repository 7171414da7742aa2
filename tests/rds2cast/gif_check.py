"""An animated GIF of rds2cast read back by Pillow and by ImageMagick and
held to the screen it must show: the frames and their delays, each frame's
cells drawn as FreeType draws their characters in the same font, and, frame
by frame, pixels changed only in the cells whose characters changed.
"""
import os
import subprocess

CELL = (9, 18)  # pixels, as the SVG's, unless asked otherwise
FOREGROUND = 0xe0
LEVELS = 15


class Failed(Exception):
    pass


def check(holds, message):
    if not holds:
        raise Failed(message)


def font_file():
    return subprocess.run(['fc-match', '-f', '%{file}', 'DejaVu Sans Mono'], stdout=subprocess.PIPE,
                          check=True).stdout.decode()


class Glyphs:
    """Each character's cell as FreeType draws it (Pillow's ImageFont is
    FreeType), in the GIF's grey levels."""

    def __init__(self, cell):
        from PIL import ImageFont
        # The SVG's proportions: the font 15/18 of the cell's height, the
        # baseline at 14/18, each to the nearest pixel.
        height = cell[1]
        self.font = ImageFont.truetype(font_file(), (height * 15 + 9) // 18)
        self.baseline = (height * 14 + 9) // 18
        self.cell = cell
        self.drawn = {}

    def __getitem__(self, c):
        if c not in self.drawn:
            from PIL import Image, ImageDraw
            cell = Image.new('L', self.cell, 0)
            if c != ' ':
                ImageDraw.Draw(cell).text((0, self.baseline), c, font=self.font, fill=255, anchor='ls')
            self.drawn[c] = [round(v * (LEVELS - 1) / 255) for v in cell.getdata()]
        return self.drawn[c]


def levels_of(picture, column, line, cell):
    w, h = cell
    across = picture.width
    return [round(picture[(line * h + y) * across + column * w + x] * (LEVELS - 1) / FOREGROUND)
            for y in range(h) for x in range(w)]


class Picture(list):
    """A frame's red channel, row by row."""

    def __init__(self, image):
        super().__init__(image.convert('RGB').getchannel('R').getdata())
        self.width = image.size[0]


def decoded(path, work):
    """The frames as Pillow lays them over one another, with their delays,
    and the same as ImageMagick coalesces them."""
    from PIL import Image
    with Image.open(path) as image:
        frames = []
        for k in range(image.n_frames):
            image.seek(k)
            frames.append((Picture(image), image.info.get('duration')))
        loop = image.info.get('loop')
    identified = subprocess.run(['identify', '-format', '%T,', path], stdout=subprocess.PIPE, check=True)
    magick_delays = [int(d) for d in identified.stdout.decode().split(',')[:-1]]
    pattern = os.path.join(work, 'coalesced-%04d.png')
    subprocess.run(['convert', path, '-coalesce', pattern], check=True)
    magick = []
    for k in range(len(magick_delays)):
        with Image.open(pattern % k) as frame:
            magick.append(Picture(frame))
    return frames, magick_delays, magick, loop


def check_gif(path, work, expected, size, cell=CELL, once=False):
    """expected: [(rows, ms)] as screen_model.frames gives them."""
    frames, magick_delays, magick, loop = decoded(path, work)
    width, height = size
    check(len(frames) == len(expected), '%d frames, expected %d' % (len(frames), len(expected)))
    delays = [round(ms / 10) for _, ms in expected]
    check([d for _, d in frames] == [d * 10 for d in delays], 'Pillow reads the delays %s, expected %s (cs)'
          % ([d for _, d in frames], delays))
    check(magick_delays == delays, 'ImageMagick reads the delays %s, expected %s' % (magick_delays, delays))
    check((loop is None) == once, 'it loops: %s' % loop)
    glyphs = Glyphs(cell)
    previous = None  # the frame before: its rows and each cell's levels
    for k, ((picture, _), (rows, _)) in enumerate(zip(frames, expected)):
        levels = {}
        check(picture == magick[k], 'frame %d: ImageMagick and Pillow show it otherwise' % k)
        check(len(picture) == width * cell[0] * height * cell[1], 'frame %d is not %dx%d cells of %dx%d'
              % (k, width, height, *cell))
        for line in range(height):
            for column in range(width):
                c = rows[line][column]
                got = levels[line, column] = levels_of(picture, column, line, cell)
                off = max(abs(a - b) for a, b in zip(got, glyphs[c]))
                check(off <= 1, 'frame %d, line %d, column %d: not the glyph of %r (%d levels off)'
                      % (k, line, column, c, off))
                if previous:
                    changed = got != previous[0][line, column]
                    check(changed == (c != previous[1][line][column]),
                          'frame %d, line %d, column %d: the pixels %s, the character %r -> %r'
                          % (k, line, column, 'change' if changed else 'stay', previous[1][line][column], c))
        previous = (levels, rows)
