#include "console/cursor_filter.h"

#include "console/cursor_sequences.h"

#include <cstring>

// Showing the cursor differs from hiding it in the last byte.
static const char *const hide_cursor = drawn_hide_cursor;
static const std::size_t sequence_length = sizeof drawn_hide_cursor - 1;
static_assert(sizeof drawn_show_cursor == sizeof drawn_hide_cursor, "the two differ in the last byte");
static const std::size_t shared_prefix = sequence_length - 1;  // "\x1b[>5"

static void take_byte(CursorFilter &filter, char c, TextOutput &out)
{
    filter.pending[filter.length++] = c;
    if (filter.length <= shared_prefix) {
        if (std::memcmp(filter.pending, hide_cursor, filter.length) == 0)
            return;  // still a prefix of both sequences
    } else if (c == drawn_hide_cursor[shared_prefix] || c == drawn_show_cursor[shared_prefix]) {
        filter.cursor_hidden = c == drawn_hide_cursor[shared_prefix];
        put_text(out, filter.cursor_hidden ? terminal_hide_cursor : terminal_show_cursor,
                 terminal_cursor_sequence_length);
        filter.length = 0;
        return;
    }
    // Not ours: the bytes go as they are. The last one may itself begin a
    // sequence, so it is looked at again.
    std::size_t settled = filter.length - 1;
    put_text(out, filter.pending, settled);
    filter.length = 0;
    if (c == '\x1b' && settled > 0)
        take_byte(filter, c, out);
    else
        put_text(out, &c, 1);
}

void filter_cursor_sequences(CursorFilter &filter, const char *text, std::size_t size, TextOutput &out)
{
    while (size > 0) {
        if (filter.length == 0) {
            const char *esc = static_cast<const char *>(std::memchr(text, '\x1b', size));
            std::size_t plain = esc ? static_cast<std::size_t>(esc - text) : size;
            put_text(out, text, plain);
            text += plain;
            size -= plain;
            if (size == 0)
                return;
        }
        take_byte(filter, *text, out);
        ++text;
        --size;
    }
}

void release_pending(CursorFilter &filter, TextOutput &out)
{
    put_text(out, filter.pending, filter.length);
    filter.length = 0;
}
