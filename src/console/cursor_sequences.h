// The drawing hides and shows the cursor with "\x1b[>5h" and "\x1b[>5l". A
// terminal of today knows them as "\x1b[?25l" and "\x1b[?25h": this filter
// translates them on the way to a terminal. Played-back text arrives in
// pieces, so a sequence may be split across calls; its first bytes wait in
// the filter until the rest decides.
#pragma once

#include "console/text_output.h"

#include <cstddef>

// The terminal's own sequences.
extern const char terminal_hide_cursor[];  // "\x1b[?25l"
extern const char terminal_show_cursor[];  // "\x1b[?25h"
constexpr std::size_t terminal_cursor_sequence_length = 6;

struct CursorFilter {
    char pending[8] = {};
    std::size_t length = 0;
    bool cursor_hidden = false;
};

void filter_cursor_sequences(CursorFilter &filter, const char *text, std::size_t size, TextOutput &out);
// Lets bytes that wait for the rest of a sequence go as they are.
void release_pending(CursorFilter &filter, TextOutput &out);
