#include "console/terminal_filter.h"

#include "console/control_sequence.h"
#include "console/terminal_sequences.h"

#include <cstring>

using State = TerminalFilter::State;

namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\x07';
constexpr char cancel = '\x18';
constexpr char substitute = '\x1a';

bool is_c0_or_delete(unsigned char b)
{
    return b < 0x20 || b == 0x7F;
}

bool passes_as_text(unsigned char b, TerminalEncoding encoding)
{
    if (b < 0x20)
        return b == '\n' || b == '\r' || b == '\t' || b == '\b';
    if (b == 0x7F)
        return false;
    // In UTF-8 a byte 0x80..0x9F is part of a character, or no character:
    // a C1 control only after 0xC2 (a lead, as below).
    return b < 0x80 || b > 0x9F || encoding == TerminalEncoding::utf8;
}

// A byte that makes a character with the byte after it, and so is held
// until that byte is seen: 0xC2, which makes a C1 control of some, and every
// lead byte of Shift JIS. Alone, 0x81..0x9F would stand as C1 controls, and
// each lead would take the next byte that passes (after a sequence dropped
// between them) as its second; held, a lead passes only with its second
// byte, so that the filter pairs the bytes as the terminal does.
bool is_lead(unsigned char b, TerminalEncoding encoding)
{
    switch (encoding) {
    case TerminalEncoding::utf8:
        return b == 0xC2;
    case TerminalEncoding::shift_jis:
        return is_shift_jis_lead(b);
    case TerminalEncoding::eight_bit:
        break;
    }
    return false;
}

// A finished control sequence, ESC [ to its final byte: what the terminal
// is sent for it, or nullptr when it is dropped.
const char *passed_sequence(TerminalFilter &filter, std::size_t &size)
{
    const char *seq = filter.sequence;
    std::size_t n = filter.length;
    size = n;
    if (filter.too_long)
        return nullptr;
    if (n == sizeof drawn_hide_cursor - 1 && std::memcmp(seq, drawn_hide_cursor, n) == 0) {
        filter.cursor_hidden = true;
        size = terminal_cursor_sequence_length;
        return terminal_hide_cursor;
    }
    if (n == sizeof drawn_show_cursor - 1 && std::memcmp(seq, drawn_show_cursor, n) == 0) {
        filter.cursor_hidden = false;
        size = terminal_cursor_sequence_length;
        return terminal_show_cursor;
    }
    const char final_byte = seq[n - 1];
    const std::size_t parameters_size = n - 3;
    const ControlParameters parameters = read_control_parameters(seq + 2, parameters_size);
    if (!parameters.plain)
        return nullptr;  // private modes, intermediates
    // The cursor's moves and places: up, down, forward, back, next and
    // previous line, column, place (H and f), line.
    if (std::strchr("ABCDEFGHfd", final_byte))
        return seq;
    // Erase in the display or the line, but not the scrollback (3), each
    // written with no number or one digit.
    if ((final_byte == 'J' || final_byte == 'K') &&
        (parameters_size == 0 || (parameters_size == 1 && parameters.count == 1 && parameters.values[0] <= 2)))
        return seq;
    return nullptr;
}

struct Feed {
    TerminalFilter &filter;
    TerminalSink sink;
    void *context;

    void put(const char *bytes, std::size_t size) const
    {
        if (size > 0)
            sink(context, bytes, size);
    }
    void start_escape() const
    {
        filter.state = State::escape;
    }
    // One byte in any state but text; true when the byte must be looked at
    // again as text, the sequence it would have been part of dropped.
    bool take(char c) const;
};

bool Feed::take(char c) const
{
    TerminalFilter &f = filter;
    const unsigned char b = static_cast<unsigned char>(c);
    switch (f.state) {
    case State::escape:
        if (c == '[') {
            f.state = State::control_sequence;
            f.sequence[0] = escape;
            f.sequence[1] = '[';
            f.length = 2;
            f.too_long = false;
        } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
            f.state = State::control_string;
        } else if (c == escape) {
            f.state = State::escape;
        } else if (b >= 0x20 && b <= 0x2F) {
            f.state = State::escape_intermediate;
        } else if (b >= 0x30 && b <= 0x7E) {
            f.state = State::text;  // a two-byte escape: dropped
        } else {
            f.state = State::text;
            return c != cancel && c != substitute;
        }
        return false;
    case State::escape_intermediate:
        if (b >= 0x20 && b <= 0x2F)
            return false;
        f.state = State::text;
        if (b >= 0x30 && b <= 0x7E)
            return false;
        if (c == escape) {
            start_escape();
            return false;
        }
        return c != cancel && c != substitute;
    case State::control_sequence:
        if (b >= 0x20 && b <= 0x7E) {
            if (f.length < sizeof f.sequence)
                f.sequence[f.length++] = c;
            else
                f.too_long = true;
            if (b >= 0x40) {
                f.state = State::text;
                std::size_t size = 0;
                const char *passed = passed_sequence(f, size);
                if (passed)
                    put(passed, size);
            }
            return false;
        }
        f.state = State::text;
        if (c == escape) {
            start_escape();
            return false;
        }
        return c != cancel && c != substitute;
    case State::control_string:
        if (c == bell || c == cancel || c == substitute)
            f.state = State::text;
        else if (c == escape)
            f.state = State::control_string_escape;
        return false;
    case State::control_string_escape:
        if (c == '\\') {
            f.state = State::text;
            return false;
        }
        // Any other escape ends the string and begins anew.
        start_escape();
        return take(c);
    case State::utf8_lead_c2:
        f.state = State::text;
        if (b >= 0x80 && b <= 0x9F)
            return false;  // a C1 control: dropped with its lead byte
        if (b >= 0xA0 && b <= 0xBF) {
            const char character[2] = {'\xc2', c};
            put(character, 2);
            return false;
        }
        // A lead byte without its second byte is no UTF-8: dropped, so that
        // it cannot meet a later byte as a C1 control.
        return true;
    case State::shift_jis_lead:
        f.state = State::text;
        if (is_shift_jis_trail(b)) {
            const char character[2] = {f.lead, c};
            put(character, 2);
            return false;
        }
        return true;  // as after 0xC2
    case State::text:
        break;
    }
    return true;
}

}  // namespace

void filter_for_terminal(TerminalFilter &filter, const char *text, std::size_t size, TerminalSink sink,
                         void *context)
{
    const Feed feed{filter, sink, context};
    std::size_t i = 0;
    while (i < size) {
        if (filter.state != State::text) {
            if (!feed.take(text[i]))
                ++i;
            continue;
        }
        // A run of text goes out in one piece.
        const TerminalEncoding encoding = filter.encoding;
        std::size_t start = i;
        while (i < size && passes_as_text(static_cast<unsigned char>(text[i]), encoding) &&
               !is_lead(static_cast<unsigned char>(text[i]), encoding))
            ++i;
        feed.put(text + start, i - start);
        if (i == size)
            break;
        const char c = text[i++];
        if (c == escape) {
            feed.start_escape();
        } else if (is_lead(static_cast<unsigned char>(c), encoding)) {
            filter.state = encoding == TerminalEncoding::utf8 ? State::utf8_lead_c2 : State::shift_jis_lead;
            filter.lead = c;
        }
        // Any other control character is dropped.
    }
}

void drop_unfinished(TerminalFilter &filter)
{
    filter.state = State::text;
    filter.length = 0;
}

std::size_t name_character_as_shown(const char *name, TerminalEncoding encoding, char (&shown)[2],
                                    std::size_t &shown_size)
{
    const unsigned char b = static_cast<unsigned char>(name[0]);
    const unsigned char next = static_cast<unsigned char>(name[1]);
    shown[0] = '?';
    shown_size = 1;
    if (is_c0_or_delete(b))
        return 1;
    if (is_lead(b, encoding)) {
        if (encoding == TerminalEncoding::shift_jis) {
            if (!is_shift_jis_trail(next))
                return 1;
            shown[0] = name[0];
            shown[1] = name[1];
            shown_size = 2;
            return 2;
        }
        if (next >= 0x80 && next <= 0x9F)
            return 2;  // a C1 control in UTF-8: one character, one "?"
    } else if (!passes_as_text(b, encoding)) {
        return 1;
    }
    shown[0] = name[0];
    return 1;
}
