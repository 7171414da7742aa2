#include "console/terminal_filter.h"

#include "console/terminal_sequences.h"

#include <cstring>

using State = TerminalFilter::State;

namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\x07';
constexpr char cancel = '\x18';
constexpr char substitute = '\x1a';

bool passes_as_text(unsigned char b)
{
    return b >= 0x20 ? b != 0x7F : b == '\n' || b == '\r' || b == '\t' || b == '\b';
}

bool only_digits_and_separators(const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if ((p[i] < '0' || p[i] > '9') && p[i] != ';')
            return false;
    }
    return true;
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
    const char *parameters = seq + 2;
    const std::size_t parameter_count = n - 3;
    if (!only_digits_and_separators(parameters, parameter_count))
        return nullptr;  // private modes, intermediates
    // The cursor's moves and places: up, down, forward, back, next and
    // previous line, column, place (H and f), line.
    if (std::strchr("ABCDEFGHfd", final_byte))
        return seq;
    // Erase in the display or the line, but not the scrollback (3).
    if ((final_byte == 'J' || final_byte == 'K') &&
        (parameter_count == 0 || (parameter_count == 1 && parameters[0] >= '0' && parameters[0] <= '2')))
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
        // A lead byte that no character follows is dropped too: passed, it
        // would make a C1 control with the byte after the next one dropped
        // ("\xc2\xc2\x9b\x9b" would reach the terminal as "\xc2\x9b").
        if (b >= 0xA0 && b <= 0xBF)
            put("\xc2", 1);
        return true;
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
        std::size_t start = i;
        while (i < size && passes_as_text(static_cast<unsigned char>(text[i])) &&
               !(filter.utf8 && static_cast<unsigned char>(text[i]) == 0xC2))
            ++i;
        feed.put(text + start, i - start);
        if (i == size)
            break;
        const char c = text[i++];
        if (c == escape)
            feed.start_escape();
        else if (static_cast<unsigned char>(c) == 0xC2)
            filter.state = State::utf8_lead_c2;
        // Any other control character is dropped.
    }
}

void drop_unfinished(TerminalFilter &filter)
{
    filter.state = State::text;
    filter.length = 0;
}
