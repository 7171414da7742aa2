#include "rds2cast/picture.h"

namespace {

constexpr int last_column = max_picture_columns - 1;
constexpr int last_line = max_picture_lines - 1;
// Longer sequences than any the filter lets through are not looked at.
constexpr std::size_t max_sequence_size = 32;

int clamped(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

char32_t &cell(Picture &p, int line, int column)
{
    return p.cells[static_cast<std::size_t>(line) * max_picture_columns + static_cast<std::size_t>(column)];
}

void blank(Picture &p, int line, int from, int to)
{
    for (int c = from; c <= to; ++c)
        cell(p, line, c) = U' ';
}

void put_character(Picture &p, char32_t c)
{
    cell(p, p.line, p.column) = c;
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
        p.cells.erase(p.cells.begin(), p.cells.begin() + max_picture_columns);
        p.cells.insert(p.cells.end(), max_picture_columns, U' ');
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
        p.column = clamped((p.column / 8 + 1) * 8, 0, last_column);
        break;
    case '\b':
        p.column = clamped(p.column - 1, 0, last_column);
        break;
    default:
        break;
    }
}

// The numbers of a sequence's parameters, 0 for one left out.
struct Parameters {
    int value[2] = {0, 0};
    // A count or a place: what is left out or 0 is 1.
    int at_least_one(int i) const
    {
        return value[i] < 1 ? 1 : value[i];
    }
};

Parameters parameters_of(const std::string &text)
{
    Parameters found;
    int index = 0;
    for (char c : text) {
        if (c == ';') {
            if (++index == 2)
                break;
        } else if (found.value[index] < 100000) {
            found.value[index] = found.value[index] * 10 + (c - '0');
        }
    }
    return found;
}

// 0: from the cursor to the end, 1: from the start to the cursor, 2: all.
void erase_display(Picture &p, int how)
{
    if (how == 0) {
        blank(p, p.line, p.column, last_column);
        for (int l = p.line + 1; l <= last_line; ++l)
            blank(p, l, 0, last_column);
    } else if (how == 1) {
        for (int l = 0; l < p.line; ++l)
            blank(p, l, 0, last_column);
        blank(p, p.line, 0, p.column);
    } else if (how == 2) {
        for (int l = 0; l <= last_line; ++l)
            blank(p, l, 0, last_column);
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
    for (char c : parameters) {
        if ((c < '0' || c > '9') && c != ';')
            return;
    }
    const Parameters n = parameters_of(parameters);
    const int count = n.at_least_one(0);
    switch (final_byte) {
    case 'A':
        p.line = clamped(p.line - count, 0, last_line);
        break;
    case 'B':
        p.line = clamped(p.line + count, 0, last_line);
        break;
    case 'C':
        p.column = clamped(p.column + count, 0, last_column);
        break;
    case 'D':
        p.column = clamped(p.column - count, 0, last_column);
        break;
    case 'E':
        p.line = clamped(p.line + count, 0, last_line);
        p.column = 0;
        break;
    case 'F':
        p.line = clamped(p.line - count, 0, last_line);
        p.column = 0;
        break;
    case 'G':
        p.column = clamped(count - 1, 0, last_column);
        break;
    case 'd':
        p.line = clamped(count - 1, 0, last_line);
        break;
    case 'H':
    case 'f':
        p.line = clamped(count - 1, 0, last_line);
        p.column = clamped(n.at_least_one(1) - 1, 0, last_column);
        break;
    case 'J':
        erase_display(p, n.value[0]);
        break;
    case 'K':
        erase_line(p, n.value[0]);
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

std::string picture_line(const Picture &p, int line)
{
    const char32_t *row = &p.cells[static_cast<std::size_t>(line) * max_picture_columns];
    int end = max_picture_columns;
    while (end > 0 && row[end - 1] == U' ')
        --end;
    std::string text;
    for (int i = 0; i < end; ++i) {
        const char32_t c = row[i];
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xC0 | c >> 6));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | c >> 12));
            text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | c >> 18));
            text.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}
