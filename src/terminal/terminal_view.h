// A picture drawn on a terminal that may be smaller than the picture. Once
// the drawing has cleared the screen, the view keeps to the terminal: text
// beyond its last column is cut, nothing is drawn below its last line, and a
// line feed there is held back, so the screen never scrolls. Where the
// drawing's cursor has been beyond the terminal, the next place within it is
// reached with an absolute position; on a terminal large enough for the
// picture every byte passes as it came. The view also keeps what the picture
// put on the screen, to draw it again after a resize or a stop. It is a
// screen of its own too, of view_lines by view_columns: the drawing's cursor
// stops at its edges whatever the input moves it by, and nothing is drawn
// beyond them on a larger terminal. The drawing ends with the run or at a
// message (leave_view_below_picture), whatever the bytes drawn hold; after
// that, and before the clear, the bytes pass as they come.
#pragma once

#include "terminal/terminal_filter.h"

#include <cstddef>

// What the view keeps of the picture: the frame rows and the line below them,
// at the widest a row can be, and room for the cursor's moves beyond.
constexpr int view_lines = 48;
constexpr int view_columns = 160;

struct TerminalView {
    int columns = 0;  // the terminal's size; 0: not known, and nothing is cut
    int lines = 0;
    bool utf8 = true;  // how many bytes a column takes: UTF-8, or else Shift JIS
    bool picture = false;
    int row = 1;  // the drawing's cursor, counted from 1; it may stand beyond the terminal, never beyond the view
    int column = 1;
    bool cursor_there = false;  // the terminal's cursor stands where the drawing's does
    int lowest_line = 0;        // the lowest line the picture drew on
    int shift_jis_trail = 0;    // a two-byte character's second byte is due
    bool character_shown = false;  // the character that bytes of no column go on with was drawn
    unsigned char drawn[view_lines] = {};  // how many columns of each line hold what was drawn
    char cells[view_lines][view_columns] = {};
};

// One piece as the filter passes it: a whole sequence, or text.
void show_in_view(TerminalView &view, const char *bytes, std::size_t size, TerminalSink sink, void *context);
// After a resize or a stop: the terminal is cleared and the picture drawn
// again within the terminal's size, the cursor where it stood.
void redraw_view(TerminalView &view, TerminalSink sink, void *context);
// At the end of a picture (the run's end, a break, a message): the cursor
// goes to the line below what the picture drew, so that what follows does
// not land inside it; the picture is over. At a stop the cursor goes there
// too, and the picture goes on when the run does (redraw_view).
void leave_view_below_picture(TerminalView &view, bool picture_over, TerminalSink sink, void *context);
