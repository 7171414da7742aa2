#!/usr/bin/env python3
"""Writes a large depth map for the benchmark: FRAMES blocks of ROWS rows of
COLS digits, of one of three kinds.

    gen_depth_map.py [--kind shapes|band|noise] [--frames N] [--rows N] [--cols N] [--stacked] OUT
    gen_depth_map.py --blank-lines BYTES OUT

The same arguments always give the same bytes.

shapes (the default): a square slides sideways through the upper rows (those
rows change every frame), a disc with a raised centre bobs up and down through
the lower rows (rows change as it enters and leaves them), and a bar at the
foot of the picture steps sideways every fourth frame; the remaining rows stay
flat. So a later frame rewrites only some of its rows, as a real animation
would.

band: a slanted band with a raised core sweeps sideways a column a frame
through about 24 of the rows, which change every frame (3 to 5 runs of equal
digits a row); the band's rows creep up and down a row every eighth frame, the
rest stay flat.

noise: every row changes every frame, a new digit every 1 to 4 columns: the
worst case for a tool that builds a run of equal digits at a time.

--stacked leaves out the blank lines between the blocks: all rows as one tall
picture, for programs that take a single picture.

--blank-lines writes a block of the shapes, BYTES line feeds, and the block
again: what blank lines between blocks cost beside reading them.
"""
import argparse
import random


def bounce(t, lo, hi):
    """A position going from lo to hi and back, one step per frame."""
    span = hi - lo
    if span <= 0:
        return lo
    t %= 2 * span
    return lo + (t if t <= span else 2 * span - t)


class Picture:
    def __init__(self, rows, cols):
        self.rows = rows
        self.cols = cols
        self.square = 12 if rows >= 16 and cols >= 16 else max(1, min(rows, cols) // 3)
        self.square_top = min(2, rows - 1)
        self.disc_r = max(1, min(7, rows // 5, cols // 5))
        self.bar_row = rows - 2 if rows >= 4 else rows - 1
        self.bar_len = max(1, cols // 6)
        self.cache = {}

    def row(self, y, sq_x, disc_y, bar_x):
        """Row y with the shapes at the given places; rows depend only on
        the shapes that cross them, so most come from the cache."""
        key = (y,
               sq_x if self.square_top <= y < self.square_top + self.square else None,
               disc_y if abs(y - disc_y) <= self.disc_r else None,
               bar_x if y in (self.bar_row, self.bar_row + 1) else None)
        text = self.cache.get(key)
        if text is not None:
            return text
        cells = bytearray(b'0' * self.cols)
        if key[1] is not None:
            for x in range(sq_x, min(sq_x + self.square, self.cols)):
                inner = 2 <= x - sq_x < self.square - 2 and 2 <= y - self.square_top < self.square - 2
                cells[x] = ord('5' if inner else '3')
        if key[2] is not None:
            cx = self.cols * 3 // 4
            r = self.disc_r
            for x in range(max(0, cx - 2 * r), min(self.cols, cx + 2 * r + 1)):
                # Cells are about twice as tall as they are wide.
                d2 = ((x - cx) / 2.0) ** 2 + (y - disc_y) ** 2
                if d2 <= r * r:
                    cells[x] = ord('8' if d2 <= (r * r) / 4 else '6')
        if key[3] is not None:
            for x in range(bar_x, min(bar_x + self.bar_len, self.cols)):
                cells[x] = ord('2')
        text = bytes(cells) + b'\n'
        self.cache[key] = text
        return text

    def frame(self, t):
        sq_x = bounce(t, 0, self.cols // 2 - self.square)
        disc_y = bounce(t // 2, self.disc_r, self.rows - 1 - self.disc_r)
        bar_x = bounce(t // 4, 0, self.cols - self.bar_len)
        return b''.join(self.row(y, sq_x, disc_y, bar_x) for y in range(self.rows))


class Band:
    """A slanted band, a core of 6 inside edges of 3, sweeping sideways."""

    height = 24  # rows the band covers

    def __init__(self, rows, cols):
        self.rows = rows
        self.cols = cols
        self.height = min(Band.height, rows)
        self.width = max(3, cols // 5)
        self.edge = max(1, self.width // 5)

    def row(self, y, top, t):
        if not top <= y < top + self.height:
            return b'0' * self.cols + b'\n'
        cells = bytearray(b'0' * self.cols)
        start = (t + 2 * (y - top)) % (self.cols + self.width) - self.width
        # The band's first and last rows are its edge only: 3 runs; the
        # others 5 (fewer where the band leaves the picture).
        whole = 0 < y - top < self.height - 1
        for x in range(max(0, start), min(self.cols, start + self.width)):
            inner = self.edge <= x - start < self.width - self.edge
            cells[x] = ord('6' if inner and whole else '3')
        return bytes(cells) + b'\n'

    def frame(self, t):
        top = bounce(t // 8, 0, self.rows - self.height)
        return b''.join(self.row(y, top, t) for y in range(self.rows))


class Noise:
    """Rows of short runs of random digits, from a pool walked so that no
    row position sees the same row twice within 100 frames."""

    pool_size = 4099

    def __init__(self, rows, cols):
        self.rows = rows
        rng = random.Random(1)
        self.pool = []
        for _ in range(self.pool_size):
            cells = bytearray()
            digit = rng.randrange(10)
            while len(cells) < cols:
                digit = (digit + rng.randrange(1, 10)) % 10  # never the digit before
                cells += bytes([ord('0') + digit]) * rng.randrange(1, 5)
            self.pool.append(bytes(cells[:cols]) + b'\n')

    def frame(self, t):
        return b''.join(self.pool[(t * self.rows + y) % self.pool_size] for y in range(self.rows))


KINDS = {'shapes': Picture, 'band': Band, 'noise': Noise}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--kind', choices=sorted(KINDS), default='shapes')
    p.add_argument('--blank-lines', type=int, metavar='BYTES')
    p.add_argument('--frames', type=int, default=20000)
    p.add_argument('--rows', type=int, default=39)
    p.add_argument('--cols', type=int, default=125)
    p.add_argument('--stacked', action='store_true')
    p.add_argument('out')
    a = p.parse_args()
    if a.blank_lines is not None:
        block = Picture(a.rows, a.cols).frame(0)
        with open(a.out, 'wb') as f:
            f.write(block)
            chunk = b'\n' * (1 << 20)
            left = a.blank_lines
            while left > 0:
                f.write(chunk[:left])
                left -= len(chunk)
            f.write(block)
        return
    picture = KINDS[a.kind](a.rows, a.cols)
    gap = b'' if a.stacked else b'\n'
    with open(a.out, 'wb') as f:
        for t in range(a.frames):
            if t > 0:
                f.write(gap)
            f.write(picture.frame(t))


if __name__ == '__main__':
    main()
