// On the way to a terminal, the drawn cursor sequences become the terminal's
// (console/cursor_sequences.h). Played-back text arrives in pieces, so a
// sequence may be split across calls; its first bytes wait in the filter
// until the rest decides.
#pragma once

#include "console/text_output.h"

#include <cstddef>

struct CursorFilter {
    char pending[8] = {};
    std::size_t length = 0;
    bool cursor_hidden = false;
};

void filter_cursor_sequences(CursorFilter &filter, const char *text, std::size_t size, TextOutput &out);
// Lets bytes that wait for the rest of a sequence go as they are.
void release_pending(CursorFilter &filter, TextOutput &out);
