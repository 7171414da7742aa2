#include "terminal/terminal_view.h"

#include "terminal/control_sequence.h"
#include "text/terminal_encoding.h"
#include "system/terminal_sequences.h"
#include "terminal/terminal_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Within the terminal, and within the view's own edges on a terminal larger
// than the view.
bool within(const TerminalView &view, int row, int column)
{
    return row <= view_lines && column <= view_columns && (view.lines == 0 || row <= view.lines) &&
           (view.columns == 0 || column <= view.columns);
}

void move_to(TerminalView &view, int row, int column, const SinkOut &out)
{
    char place[32];
    int n = std::snprintf(place, sizeof place, "\x1b[%d;%dH", row, column);
    out(place, static_cast<std::size_t>(n));
    view.cursor_there = true;
}

void remember(TerminalView &view, char c)
{
    view.cells[view.row - 1][view.column - 1] = c;
    auto &drawn = view.drawn[view.row - 1];
    if (view.column > drawn)
        drawn = static_cast<unsigned char>(view.column);
    if (view.row > view.lowest_line)
        view.lowest_line = view.row;
}

void clear_picture(TerminalView &view)
{
    std::memset(view.drawn, 0, sizeof view.drawn);
    std::memset(view.cells, ' ', sizeof view.cells);
    view.lowest_line = 0;
}

void take_sequence(TerminalView &view, const char *seq, std::size_t size, const SinkOut &out)
{
    const char final_byte = seq[size - 1];
    view.character_shown = false;
    if (seq[2] == '?') {
        // The cursor's hide and show, as the terminal knows them. A show is
        // no end of the picture: a recording may hold one anywhere, and the
        // view keeps to the terminal until the drawing is over.
        out(seq, size);
        return;
    }
    // The filter passes only sequences of digits and separators here.
    const ControlParameters n = read_control_parameters(seq + 2, size - 3);
    int row = view.row;
    int column = view.column;
    switch (final_byte) {
    case 'H':
    case 'f':
        row = n.at_least_one(0);
        column = n.at_least_one(1);
        break;
    case 'A':
        row = view.row - n.at_least_one(0);
        break;
    case 'B':
        row = view.row + n.at_least_one(0);
        break;
    case 'C':
        column = view.column + n.at_least_one(0);
        break;
    case 'D':
        column = view.column - n.at_least_one(0);
        break;
    case 'E':
        row = view.row + n.at_least_one(0);
        column = 1;
        break;
    case 'F':
        row = view.row - n.at_least_one(0);
        column = 1;
        break;
    case 'G':
        column = n.at_least_one(0);
        break;
    case 'd':
        row = n.at_least_one(0);
        break;
    case 'J':
        if (n.values[0] == 2) {
            // As the console it is drawn for, the clear also puts the cursor
            // home; the drawing goes on with a place of its own.
            view.picture = true;
            clear_picture(view);
            view.row = 1;
            view.column = 1;
            view.cursor_there = false;
        }
        out(seq, size);
        return;
    default:  // K: erase in the line
        if (!view.picture || (view.cursor_there && within(view, view.row, view.column)))
            out(seq, size);
        return;
    }
    // The cursor stops at the view's edges, as a terminal's does at its own;
    // a terminal larger than the view would take it further.
    const bool stopped = row > view_lines || column > view_columns;
    row = std::clamp(row, 1, view_lines);
    column = std::clamp(column, 1, view_columns);
    const bool moved = row != view.row || column != view.column;
    view.row = row;
    view.column = column;
    if (!view.picture) {
        out(seq, size);
        return;
    }
    const bool was_there = view.cursor_there;
    view.cursor_there = false;
    if (!within(view, view.row, view.column))
        return;
    // The sequence itself when the terminal's cursor went along so far and
    // goes where the view's does; otherwise the place, unless the terminal's
    // stands there already.
    if (!stopped && (was_there || final_byte == 'H' || final_byte == 'f'))
        out(seq, size);
    else if (moved || !was_there)
        move_to(view, view.row, view.column, out);
    view.cursor_there = true;
}

// How many columns a byte takes: a character's following bytes take none.
int columns_of(TerminalView &view, unsigned char b)
{
    if (view.utf8)
        return b < 0x80 || b >= 0xC0 ? 1 : 0;
    // The second byte of a two-byte character may be ASCII (0x40..0x7E).
    if (view.shift_jis_trail) {
        view.shift_jis_trail = 0;
        return 0;
    }
    if (b < 0x80)
        return 1;
    if (is_shift_jis_lead(b)) {
        view.shift_jis_trail = 1;
        return 2;
    }
    return 1;  // half-width katakana
}

// After a character: the cursor stops on the view's last column, where the
// next one is put over it; the terminal's may have gone on.
void advance(TerminalView &view, int width)
{
    view.column += width;
    if (view.column > view_columns) {
        view.column = view_columns;
        view.cursor_there = false;
    }
}

void take_text(TerminalView &view, const char *text, std::size_t size, const SinkOut &out)
{
    std::size_t run = 0;  // bytes at the start of text that pass as they are
    auto flush_run = [&](std::size_t end) {
        out(text + run, end - run);
        run = end;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\n' || b == '\r' || b == '\b')
            view.character_shown = false;
        if (b == '\n') {
            // Text mode makes it CR LF: the next line's first column. Held
            // back where it would scroll the screen or go below the view's
            // last line, or where the terminal's cursor is not known to
            // stand with the drawing's.
            const bool last_line = view.row == view_lines;
            if (!last_line)
                ++view.row;
            view.column = 1;
            if (!view.cursor_there || last_line || (view.lines > 0 && view.row > view.lines)) {
                flush_run(i);
                run = i + 1;
                view.cursor_there = false;
            }
            continue;
        }
        if (b == '\r') {
            view.column = 1;
            continue;
        }
        if (b == '\b') {
            if (view.column > 1)
                --view.column;
            continue;
        }
        const int width = b == '\t' ? 8 - (view.column - 1) % 8 : columns_of(view, b);
        if (width == 0) {
            // A byte that takes no column belongs to the character before
            // it, and goes where that one went.
            if (!view.character_shown) {
                flush_run(i);
                run = i + 1;
            }
            continue;
        }
        // Kept whether it fits or not: a larger terminal shows it later.
        if (b >= 0x20 && b < 0x7F)
            remember(view, static_cast<char>(b));
        view.character_shown = within(view, view.row, view.column + width - 1);
        if (!view.character_shown) {
            flush_run(i);
            run = i + 1;
            view.cursor_there = false;
            advance(view, width);
            continue;
        }
        if (!view.cursor_there) {
            flush_run(i);
            move_to(view, view.row, view.column, out);
        }
        advance(view, width);
    }
    flush_run(size);
}

}  // namespace

void show_in_view(TerminalView &view, const char *bytes, std::size_t size, TerminalSink sink, void *context)
{
    const SinkOut out{sink, context};
    if (size == 0)
        return;
    if (bytes[0] == '\x1b') {
        take_sequence(view, bytes, size, out);
        return;
    }
    if (!view.picture) {
        // Outside a picture the terminal's cursor is not followed; text
        // passes as it comes.
        out(bytes, size);
        view.cursor_there = false;
        return;
    }
    take_text(view, bytes, size, out);
}

void redraw_view(TerminalView &view, TerminalSink sink, void *context)
{
    const SinkOut out{sink, context};
    if (!view.picture)
        return;
    out(clear_screen, clear_screen_size);
    const int last = view.lowest_line < view_lines ? view.lowest_line : view_lines;
    for (int line = 1; line <= last && within(view, line, 1); ++line) {
        int length = view.drawn[line - 1];
        if (view.columns > 0 && length > view.columns)
            length = view.columns;
        if (length == 0)
            continue;
        move_to(view, line, 1, out);
        out(view.cells[line - 1], static_cast<std::size_t>(length));
    }
    view.cursor_there = false;
    if (within(view, view.row, view.column))
        move_to(view, view.row, view.column, out);
}

void leave_view_below_picture(TerminalView &view, bool picture_over, TerminalSink sink, void *context)
{
    const SinkOut out{sink, context};
    if (!view.picture)
        return;
    view.picture = !picture_over;
    const int below = view.lowest_line + 1;
    // Where the drawing itself left the cursor at the start of a line below
    // all it drew, as a recording's end does, it stays.
    const bool left_below = view.cursor_there && view.column == 1 && view.row >= below;
    if (!left_below && (view.lines == 0 || below <= view.lines)) {
        move_to(view, below, 1, out);
    } else if (!left_below) {
        move_to(view, view.lines, 1, out);
        out("\n", 1);
    }
    view.cursor_there = false;
}
