#include "console/terminal_view.h"

#include "console/terminal_encoding.h"
#include "console/terminal_sequences.h"

#include <cstdio>
#include <cstring>

namespace {

struct Out {
    TerminalSink sink;
    void *context;
    void operator()(const char *bytes, std::size_t size) const
    {
        if (size > 0)
            sink(context, bytes, size);
    }
};

bool within(const TerminalView &view, int row, int column)
{
    return (view.lines == 0 || row <= view.lines) && (view.columns == 0 || column <= view.columns);
}

void move_to(TerminalView &view, int row, int column, const Out &out)
{
    char place[32];
    int n = std::snprintf(place, sizeof place, "\x1b[%d;%dH", row, column);
    out(place, static_cast<std::size_t>(n));
    view.cursor_there = true;
}

// The numbers of a control sequence, ESC [ to its final byte; a missing
// one is 0.
int parameters(const char *seq, std::size_t size, int *values, int most)
{
    int count = 0;
    int value = 0;
    bool any = false;
    for (std::size_t i = 2; i + 1 < size; ++i) {
        if (seq[i] == ';') {
            if (count < most)
                values[count] = value;
            ++count;
            value = 0;
            any = false;
            continue;
        }
        if (value < 10000)
            value = value * 10 + (seq[i] - '0');
        any = true;
    }
    if (any || count > 0) {
        if (count < most)
            values[count] = value;
        ++count;
    }
    return count;
}

int at_least_one(int value)
{
    return value < 1 ? 1 : value;
}

void remember(TerminalView &view, char c)
{
    if (view.row > view_lines || view.column > view_columns)
        return;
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

void take_sequence(TerminalView &view, const char *seq, std::size_t size, const Out &out)
{
    const char final_byte = seq[size - 1];
    if (seq[2] == '?') {
        // The cursor's hide and show, as the terminal knows them. The show
        // ends the picture: the cursor is put where the shell can go on.
        const bool shown = size == terminal_cursor_sequence_length &&
                           std::memcmp(seq, terminal_show_cursor, size) == 0;
        if (shown && view.picture) {
            view.picture = false;
            if (view.lines > 0 && view.row > view.lines)
                move_to(view, view.lines, 1, out);  // the line feed after it scrolls once
            else if (!view.cursor_there && within(view, view.row, view.column))
                move_to(view, view.row, view.column, out);
        }
        out(seq, size);
        return;
    }
    int values[2] = {0, 0};
    const int count = parameters(seq, size, values, 2);
    int row = view.row;
    int column = view.column;
    switch (final_byte) {
    case 'H':
    case 'f':
        row = at_least_one(values[0]);
        column = count > 1 ? at_least_one(values[1]) : 1;
        break;
    case 'A':
        row = view.row - at_least_one(values[0]);
        break;
    case 'B':
        row = view.row + at_least_one(values[0]);
        break;
    case 'C':
        column = view.column + at_least_one(values[0]);
        break;
    case 'D':
        column = view.column - at_least_one(values[0]);
        break;
    case 'E':
        row = view.row + at_least_one(values[0]);
        column = 1;
        break;
    case 'F':
        row = view.row - at_least_one(values[0]);
        column = 1;
        break;
    case 'G':
        column = at_least_one(values[0]);
        break;
    case 'd':
        row = at_least_one(values[0]);
        break;
    case 'J':
        if (values[0] == 2) {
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
    view.row = row < 1 ? 1 : row;
    view.column = column < 1 ? 1 : column;
    if (!view.picture) {
        out(seq, size);
        return;
    }
    const bool was_there = view.cursor_there;
    view.cursor_there = false;
    if (!within(view, view.row, view.column))
        return;
    // The sequence itself when the terminal's cursor went along so far;
    // otherwise the place, the terminal's cursor having stayed behind.
    if (was_there || final_byte == 'H' || final_byte == 'f') {
        out(seq, size);
        view.cursor_there = true;
    } else {
        move_to(view, view.row, view.column, out);
    }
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

void take_text(TerminalView &view, const char *text, std::size_t size, const Out &out)
{
    std::size_t run = 0;  // bytes at the start of text that pass as they are
    auto flush_run = [&](std::size_t end) {
        out(text + run, end - run);
        run = end;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            // Text mode makes it CR LF: the next line's first column. Held
            // back where it would scroll the screen, or where the terminal's
            // cursor is not known to stand with the drawing's.
            ++view.row;
            view.column = 1;
            if (!view.cursor_there || (view.lines > 0 && view.row > view.lines)) {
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
        // Kept whether it fits or not: a larger terminal shows it later.
        if (b >= 0x20 && b < 0x7F)
            remember(view, static_cast<char>(b));
        // A byte that takes no column belongs to the character before it.
        const bool fits = width > 0 ? within(view, view.row, view.column + width - 1)
                                    : view.column > 1 && within(view, view.row, view.column - 1);
        if (!fits) {
            flush_run(i);
            run = i + 1;
            view.cursor_there = false;
            view.column += width;
            continue;
        }
        if (!view.cursor_there) {
            flush_run(i);
            move_to(view, view.row, width > 0 ? view.column : view.column - 1, out);
        }
        view.column += width;
    }
    flush_run(size);
}

}  // namespace

void show_in_view(TerminalView &view, const char *bytes, std::size_t size, TerminalSink sink, void *context)
{
    const Out out{sink, context};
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
    const Out out{sink, context};
    if (!view.picture)
        return;
    out("\x1b[2J", 4);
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
    const Out out{sink, context};
    if (!view.picture)
        return;
    view.picture = !picture_over;
    const int below = view.lowest_line + 1;
    if (view.lines == 0 || below <= view.lines) {
        move_to(view, below, 1, out);
    } else {
        move_to(view, view.lines, 1, out);
        out("\n", 1);
    }
    view.cursor_there = false;
}
