#include "terminal/message_lines.h"

#include "text/cp932_encoding.h"
#include "text/terminal_encoding.h"
#include "terminal/terminal_sink.h"

#include <cstring>

namespace {

// The marks a Japanese line may not begin with, and those it may not end with.
constexpr char closing_marks[] = "、。，．・：；？！）」』】〕ー～…";
constexpr char opening_marks[] = "（「『【〔";
constexpr Cp932Text<sizeof closing_marks> closing_marks_cp932 = to_cp932(closing_marks);
constexpr Cp932Text<sizeof opening_marks> opening_marks_cp932 = to_cp932(opening_marks);

struct Out : SinkOut {
    void spaces(int n) const
    {
        static const char blanks[] = "                ";
        while (n > 0) {
            const int part = n < 16 ? n : 16;
            (*this)(blanks, static_cast<std::size_t>(part));
            n -= part;
        }
    }
};

// How many bytes a character has, from its first.
std::size_t character_length(bool utf8, unsigned char b)
{
    if (!utf8)
        return is_shift_jis_lead(b) ? 2 : 1;
    if (b >= 0xC0 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF7)
        return 4;
    return 1;  // ASCII, or a byte no character begins with: one column on a terminal
}

// The most columns a character takes.
int columns_at_most(bool utf8, const char *c, std::size_t size)
{
    if (size == 1)
        return c[0] == '\t' ? 8 : 1;
    return utf8 && size == 2 ? 1 : 2;
}

bool among(const char *marks, bool utf8, const char *c, std::size_t size)
{
    for (const char *m = marks; *m;) {
        const std::size_t n = character_length(utf8, static_cast<unsigned char>(*m));
        if (n == size && std::memcmp(m, c, n) == 0)
            return true;
        m += n;
    }
    return false;
}

void commit_word(MessageLines &l, const Out &out)
{
    if (l.word_size == 0)
        return;
    out.spaces(l.spaces);
    out(l.word, l.word_size);
    l.column += l.spaces + l.word_columns;
    l.spaces = 0;
    l.word_size = 0;
    l.word_columns = 0;
    l.words_on_line = true;
}

// The next line, begun with the spaces this one began with.
void wrap_line(MessageLines &l, const Out &out)
{
    out("\n", 1);
    out.spaces(l.indent);
    l.column = l.indent;
    l.spaces = 0;
    l.words_on_line = false;
}

void take_character(MessageLines &l, const char *c, std::size_t size, const Out &out)
{
    if (size == 1 && (c[0] == '\n' || c[0] == '\r')) {
        commit_word(l, out);
        out(c, 1);
        begin_message_line(l);
        return;
    }
    if (l.one_line) {
        const int columns = columns_at_most(l.utf8, c, size);
        if (l.column + columns < l.width) {
            out(c, size);
            l.column += columns;
        } else {
            l.column = l.width;  // nothing narrower slips in after what was dropped
        }
        return;
    }
    if (size == 1 && c[0] == ' ') {
        // Spaces that begin a line, up to half of it, begin the lines it
        // wraps onto too.
        if (!l.words_on_line && l.word_size == 0 && l.spaces == 0 && 2 * (l.column + 1) <= l.width) {
            out(" ", 1);
            ++l.column;
            l.indent = l.column;
            return;
        }
        commit_word(l, out);
        ++l.spaces;
        l.break_after = false;
        l.opening = false;
        return;
    }
    const int columns = columns_at_most(l.utf8, c, size);
    const bool japanese = columns == 2 && size > 1;
    const char *closing = l.utf8 ? closing_marks : closing_marks_cp932.text;
    const char *opening = l.utf8 ? opening_marks : opening_marks_cp932.text;
    const bool closes = japanese && among(closing, l.utf8, c, size);
    if (!closes && !l.opening && (japanese || l.break_after))
        commit_word(l, out);
    if (l.column + l.spaces + l.word_columns + columns > l.width) {
        // The word goes on the next line, the spaces before it dropped
        // (those that begin a line beyond its indent too).
        if (l.words_on_line)
            wrap_line(l, out);
        l.spaces = 0;
        // Longer than a line: cut where it reaches the edge.
        if (l.column + l.word_columns + columns > l.width && l.word_size > 0) {
            commit_word(l, out);
            wrap_line(l, out);
        }
    }
    if (l.word_size + size > sizeof l.word)
        commit_word(l, out);
    std::memcpy(l.word + l.word_size, c, size);
    l.word_size += size;
    l.word_columns += columns;
    l.break_after = japanese;
    l.opening = japanese && among(opening, l.utf8, c, size);
}

}  // namespace

void begin_message_line(MessageLines &l)
{
    l.column = 0;
    l.indent = 0;
    l.words_on_line = false;
    l.spaces = 0;
    l.break_after = false;
    l.opening = false;
}

void put_message_text(MessageLines &l, const char *text, std::size_t size, TerminalSink sink, void *context)
{
    const Out out{{sink, context}};
    if (l.width <= 0) {
        out(text, size);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (l.character_size > 0 && l.utf8 && (b & 0xC0) != 0x80) {
            // A character cut short: it goes as it is, and the byte begins
            // the next.
            take_character(l, l.character, l.character_size, out);
            l.character_size = 0;
        }
        if (l.character_size == 0)
            l.character_length = character_length(l.utf8, b);
        l.character[l.character_size++] = static_cast<char>(b);
        if (l.character_size == l.character_length) {
            take_character(l, l.character, l.character_size, out);
            l.character_size = 0;
        }
    }
}

void finish_message_text(MessageLines &l, TerminalSink sink, void *context)
{
    const Out out{{sink, context}};
    if (l.character_size > 0) {
        take_character(l, l.character, l.character_size, out);
        l.character_size = 0;
    }
    commit_word(l, out);
    // Spaces at the very end stand before what is typed after a question.
    if (l.spaces > 0 && l.column + l.spaces <= l.width) {
        out.spaces(l.spaces);
        l.column += l.spaces;
    }
    l.spaces = 0;
}
