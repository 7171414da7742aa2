#include "rds2cast/picture/picture.h"

#include "terminal/control_sequence.h"

#include <algorithm>

namespace rds2cast {

namespace {

constexpr int last_column = max_picture_columns - 1;
constexpr int last_line = max_picture_lines - 1;
// Longer sequences than any the filter lets through are not looked at.
constexpr std::size_t max_sequence_size = 32;

static_assert((max_picture_lines & (max_picture_lines - 1)) == 0, "the ring's lines are counted in a mask");

std::size_t kept_row(const Picture &p, int line)
{
    return static_cast<std::size_t>(p.first_kept + line) & (max_picture_lines - 1);
}

char32_t *row_cells(Picture &p, std::size_t kept)
{
    return &p.cells[kept * max_picture_columns];
}

void blank(Picture &p, int line, int from, int to)
{
    const std::size_t kept = kept_row(p, line);
    int &end = p.text_ends[kept];
    if (from >= end)
        return;
    const int last = std::min(to, end - 1);
    std::fill(row_cells(p, kept) + from, row_cells(p, kept) + last + 1, U' ');
    if (last == end - 1)
        end = from;
    p.changed.set(static_cast<std::size_t>(line));
}

void put_character(Picture &p, char32_t c)
{
    const std::size_t kept = kept_row(p, p.line);
    char32_t &cell = row_cells(p, kept)[p.column];
    if (cell != c) {
        cell = c;
        if (c != U' ') {
            p.text_ends[kept] = std::max(p.text_ends[kept], p.column + 1);
            p.text_lines = std::max(p.text_lines, p.line + 1);
        }
        p.changed.set(static_cast<std::size_t>(p.line));
    }
    if (p.line + 1 > p.lines_needed)
        p.lines_needed = p.line + 1;
    if (p.column + 1 > p.columns_needed)
        p.columns_needed = p.column + 1;
    if (p.column < last_column)
        ++p.column;
}

void line_feed(Picture &p)
{
    if (p.line < last_line) {
        ++p.line;
    } else {
        // The first line's cells come back as the last line's, blank; every
        // line now shows what the one below it did.
        p.first_kept = static_cast<int>(kept_row(p, 1));
        blank(p, last_line, 0, last_column);
        p.text_lines = std::max(p.text_lines - 1, 0);
        p.changed.set();
    }
    if (p.line + 1 > p.lines_needed)
        p.lines_needed = p.line + 1;
}

void control(Picture &p, char c)
{
    switch (c) {
    case '\r':
        p.column = 0;
        break;
    case '\n':
        line_feed(p);
        break;
    case '\t':
        p.column = std::clamp((p.column / 8 + 1) * 8, 0, last_column);
        break;
    case '\b':
        p.column = std::clamp(p.column - 1, 0, last_column);
        break;
    default:
        break;
    }
}

// 0: from the cursor to the end, 1: from the start to the cursor, 2: all.
void erase_display(Picture &p, int how)
{
    if (how == 0) {
        blank(p, p.line, p.column, last_column);
        for (int l = p.line + 1; l < p.text_lines; ++l)
            blank(p, l, 0, last_column);
        p.text_lines = std::min(p.text_lines, p.line + 1);
    } else if (how == 1) {
        for (int l = 0; l < p.line && l < p.text_lines; ++l)
            blank(p, l, 0, last_column);
        blank(p, p.line, 0, p.column);
    } else if (how == 2) {
        for (int l = 0; l < p.text_lines; ++l)
            blank(p, l, 0, last_column);
        p.text_lines = 0;
    }
}

void erase_line(Picture &p, int how)
{
    if (how == 0)
        blank(p, p.line, p.column, last_column);
    else if (how == 1)
        blank(p, p.line, 0, p.column);
    else if (how == 2)
        blank(p, p.line, 0, last_column);
}

// A finished control sequence: ESC [, its parameters and the final byte.
// Those of the cursor's visibility and of autowrap, and any other, change
// nothing drawn.
void act(Picture &p, const std::string &parameters, char final_byte)
{
    const ControlParameters n = read_control_parameters(parameters.data(), parameters.size());
    if (!n.plain)
        return;
    const int count = n.at_least_one(0);
    switch (final_byte) {
    case 'A':
        p.line = std::clamp(p.line - count, 0, last_line);
        break;
    case 'B':
        p.line = std::clamp(p.line + count, 0, last_line);
        break;
    case 'C':
        p.column = std::clamp(p.column + count, 0, last_column);
        break;
    case 'D':
        p.column = std::clamp(p.column - count, 0, last_column);
        break;
    case 'E':
        p.line = std::clamp(p.line + count, 0, last_line);
        p.column = 0;
        break;
    case 'F':
        p.line = std::clamp(p.line - count, 0, last_line);
        p.column = 0;
        break;
    case 'G':
        p.column = std::clamp(count - 1, 0, last_column);
        break;
    case 'd':
        p.line = std::clamp(count - 1, 0, last_line);
        break;
    case 'H':
    case 'f':
        p.line = std::clamp(count - 1, 0, last_line);
        p.column = std::clamp(n.at_least_one(1) - 1, 0, last_column);
        break;
    case 'J':
        erase_display(p, n.values[0]);
        break;
    case 'K':
        erase_line(p, n.values[0]);
        break;
    default:
        break;
    }
}

// The first byte of a character: how many follow it.
int following_bytes(unsigned char b, char32_t &start)
{
    if (b >= 0xF0) {
        start = b & 0x07;
        return 3;
    }
    if (b >= 0xE0) {
        start = b & 0x0F;
        return 2;
    }
    start = b & 0x1F;
    return 1;
}

}  // namespace

void draw_on_picture(Picture &p, const char *bytes, std::size_t size)
{
    using Reading = Picture::Reading;
    std::size_t i = 0;
    while (i < size) {
        const char c = bytes[i++];
        const unsigned char b = static_cast<unsigned char>(c);
        switch (p.reading) {
        case Reading::text:
            if (c == '\x1b') {
                p.reading = Reading::escape;
            } else if (b >= 0xC0) {
                p.character_bytes_left = following_bytes(b, p.character);
                p.reading = Reading::character;
            } else if (b >= 0x80) {
                put_character(p, U'\xFFFD');  // never sent: the text is mended first
            } else if (b >= 0x20 && b != 0x7F) {
                put_character(p, b);
            } else {
                control(p, c);
            }
            break;
        case Reading::character:
            if ((b & 0xC0) != 0x80) {
                put_character(p, U'\xFFFD');
                p.reading = Reading::text;
                --i;  // the byte is looked at again as text
                break;
            }
            p.character = p.character << 6 | (b & 0x3F);
            if (--p.character_bytes_left == 0) {
                put_character(p, p.character);
                p.reading = Reading::text;
            }
            break;
        case Reading::escape:
            if (c == '[') {
                p.sequence.clear();
                p.reading = Reading::sequence;
            } else {
                p.reading = Reading::text;
            }
            break;
        case Reading::sequence:
            if (b >= 0x40 && b <= 0x7E) {
                if (p.sequence.size() <= max_sequence_size)
                    act(p, p.sequence, c);
                p.reading = Reading::text;
            } else if (b >= 0x20 && b < 0x40) {
                if (p.sequence.size() <= max_sequence_size)
                    p.sequence.push_back(c);
            } else {
                p.reading = Reading::text;
            }
            break;
        }
    }
}

int picture_width(const Picture &p)
{
    return p.columns_needed > 0 ? p.columns_needed : 1;
}

int picture_height(const Picture &p)
{
    return p.lines_needed > 0 ? p.lines_needed : 1;
}

PictureLine picture_cells(const Picture &p, int line)
{
    const std::size_t kept = kept_row(p, line);
    const char32_t *cells = &p.cells[kept * max_picture_columns];
    std::size_t size = static_cast<std::size_t>(p.text_ends[kept]);
    while (size > 0 && cells[size - 1] == U' ')
        --size;
    return {cells, size};
}

void append_utf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

PictureLines take_changed_lines(Picture &p)
{
    const PictureLines changed = p.changed;
    p.changed.reset();
    return changed;
}

}  // namespace rds2cast
