// What a terminal is given of the bytes drawn or played back: text, the line
// ends, tabs and backspaces, and the sequences a picture is drawn with:
// clear and erase, the cursor to a place and the cursor's moves, and the
// cursor's hide and show, which become the terminal's own
// (console/terminal_sequences.h). Every other control character or escape
// sequence (a title, the clipboard, a query the terminal would answer with
// keys, a reset) is dropped whole, also when it is split between calls, so
// that a recording made by anyone cannot reach further than the picture.
#pragma once

#include <cstddef>

struct TerminalFilter {
    enum class State : unsigned char {
        text,
        escape,               // after ESC
        escape_intermediate,  // ESC, then bytes 0x20..0x2F, until a final byte
        control_sequence,     // ESC [, until a final byte
        control_string,       // ESC ] (and P, X, ^, _), until BEL or ESC backslash
        control_string_escape,
        utf8_lead_c2,  // 0xC2: U+0080..U+009F, the C1 controls, follow it
    };
    State state = State::text;
    char sequence[24] = {};  // the control sequence so far, ESC [ included
    std::size_t length = 0;
    bool too_long = false;
    bool cursor_hidden = false;
    bool utf8 = false;  // the terminal reads UTF-8: C1 controls come as two bytes
};

// Receives what passes, in order.
using TerminalSink = void (*)(void *context, const char *bytes, std::size_t size);

void filter_for_terminal(TerminalFilter &filter, const char *text, std::size_t size, TerminalSink sink,
                         void *context);
// At the end: nothing of a sequence that never finished reaches the terminal.
void drop_unfinished(TerminalFilter &filter);
