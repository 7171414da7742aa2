// What a terminal is given of the bytes drawn or played back: text, the line
// ends, tabs and backspaces, and the sequences a picture is drawn with:
// clear and erase, the cursor to a place and the cursor's moves, and the
// cursor's hide and show, which become the terminal's own
// (system/terminal_sequences.h). Every other control character or escape
// sequence (a title, the clipboard, a query the terminal would answer with
// keys, a reset) is dropped whole, also when it is split between calls, so
// that a recording made by anyone cannot reach further than the picture. So
// is every byte that the terminal's encoding makes a C1 control, and a lead
// byte without the byte its character needs.
#pragma once

#include "text/terminal_encoding.h"

#include <cstddef>

struct TerminalFilter {
    enum class State : unsigned char {
        text,
        escape,               // after ESC
        escape_intermediate,  // ESC, then bytes 0x20..0x2F, until a final byte
        control_sequence,     // ESC [, until a final byte
        control_string,       // ESC ] (and P, X, ^, _), until BEL or ESC backslash
        control_string_escape,
        utf8_lead_c2,    // 0xC2: U+0080..U+009F, the C1 controls, follow it
        shift_jis_lead,  // the first byte of a two-byte character (lead)
    };
    State state = State::text;
    char sequence[24] = {};  // the control sequence so far, ESC [ included
    std::size_t length = 0;
    bool too_long = false;
    bool cursor_hidden = false;
    TerminalEncoding encoding = TerminalEncoding::utf8;
    char lead = 0;  // the lead byte held (0xC2, or a Shift JIS character's first byte)
};

// Receives what passes, in order.
using TerminalSink = void (*)(void *context, const char *bytes, std::size_t size);

void filter_for_terminal(TerminalFilter &filter, const char *text, std::size_t size, TerminalSink sink,
                         void *context);
// At the end: nothing of a sequence that never finished reaches the terminal.
void drop_unfinished(TerminalFilter &filter);

// A name's next character as a terminal of the encoding is shown it: its
// bytes as they are, or "?" for a control character in any form the
// terminal reads one (C0, DEL, a C1 control in UTF-8 or as a raw byte) and
// for a lead byte without the byte its character needs. name is not at its
// end; shown gets 1 or 2 bytes (shown_size); returns the bytes of name taken.
std::size_t name_character_as_shown(const char *name, TerminalEncoding encoding, char (&shown)[2],
                                    std::size_t &shown_size);
