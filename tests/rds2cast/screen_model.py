"""The screen a cast's events leave, frame by frame: the cells of a terminal
with autowrap off, for the sequences a cast may hold (the cursor placed and
moved, the display and the line erased). The cast itself is checked against
kiroman on a real terminal; this reads it back as cells, for the pictures
made of it.
"""
import re

COLUMNS, LINES = 256, 128
SEQUENCE = re.compile(r'\x1b\[(\??)([0-9;]*)([A-Za-z])')


class Screen:
    def __init__(self):
        self.cells = [[' '] * COLUMNS for _ in range(LINES)]
        self.line = self.column = 0

    def _clamp(self):
        self.line = max(0, min(self.line, LINES - 1))
        self.column = max(0, min(self.column, COLUMNS - 1))

    def _act(self, private, parameters, final):
        if private:
            return
        numbers = [int(p) if p else 0 for p in parameters.split(';')] if parameters else [0]
        n = max(numbers[0], 1)
        if final == 'A':
            self.line -= n
        elif final == 'B':
            self.line += n
        elif final == 'C':
            self.column += n
        elif final == 'D':
            self.column -= n
        elif final in 'EF':
            self.line += n if final == 'E' else -n
            self.column = 0
        elif final == 'G':
            self.column = n - 1
        elif final == 'd':
            self.line = n - 1
        elif final in 'Hf':
            self.line = n - 1
            self.column = max(numbers[1] if len(numbers) > 1 else 1, 1) - 1
        elif final == 'J':
            how = numbers[0]
            rows = {0: range(self.line + 1, LINES), 1: range(0, self.line), 2: range(LINES)}.get(how, ())
            for r in rows:
                self.cells[r] = [' '] * COLUMNS
            if how in (0, 1):
                self._act('', str(how), 'K')
        elif final == 'K':
            how = numbers[0]
            span = {0: range(self.column, COLUMNS), 1: range(0, self.column + 1), 2: range(COLUMNS)}.get(how, ())
            for c in span:
                self.cells[self.line][c] = ' '
        self._clamp()

    def send(self, text):
        at = 0
        while at < len(text):
            found = SEQUENCE.match(text, at)
            if found:
                self._act(*found.groups())
                at = found.end()
                continue
            c = text[at]
            at += 1
            if c == '\r':
                self.column = 0
            elif c == '\n':
                if self.line == LINES - 1:
                    self.cells = self.cells[1:] + [[' '] * COLUMNS]
                else:
                    self.line += 1
            elif c == '\t':
                self.column = min((self.column // 8 + 1) * 8, COLUMNS - 1)
            elif c == '\b':
                self.column = max(self.column - 1, 0)
            elif c >= ' ':
                self.cells[self.line][self.column] = c
                self.column = min(self.column + 1, COLUMNS - 1)

    def rows(self, width, height):
        return [''.join(row[:width]) for row in self.cells[:height]]


def frames(events, width, height, last_hold):
    """[(rows, ms it stands)] as a picture of the cast shows them: a frame
    held for no time is never seen, and one that changes nothing lengthens
    the one before."""
    screen = Screen()
    shown = []
    for k, (start, text) in enumerate(events):
        screen.send(text)
        hold = events[k + 1][0] - start if k + 1 < len(events) else last_hold
        if hold == 0:
            continue
        rows = screen.rows(width, height)
        if shown and shown[-1][0] == rows:
            shown[-1][1] += hold
        else:
            shown.append([rows, hold])
    return shown
