// The picture a terminal shows of what it is sent (the bytes
// console/terminal_filter.h lets through, made valid UTF-8): a grid of
// cells, one character a cell, and the cursor, with autowrap off as the cast
// asks. The picture grows to what is drawn on it, up to max_picture_columns
// by max_picture_lines, which it then treats as the terminal's edges: a
// cursor sent further stops there, text past the last column overwrites it
// and a line feed on the last line scrolls, as on a terminal of that size.
//
// What it needs is what a player must have so that nothing is cut or
// scrolled away: every cell written, and every line a line feed takes the
// cursor to (the line below a picture, where a recording leaves the cursor).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A frame of a recording is at most 127 columns and 41 lines with the
// cursor's line below it; anything larger came from elsewhere.
constexpr int max_picture_columns = 256;
constexpr int max_picture_lines = 128;

struct Picture {
    std::vector<char32_t> cells =
        std::vector<char32_t>(std::size_t{max_picture_columns} * max_picture_lines, U' ');
    int line = 0;
    int column = 0;
    int lines_needed = 0;
    int columns_needed = 0;

    // A control sequence or a character that one call left unfinished.
    enum class Reading : unsigned char { text, escape, sequence, character };
    Reading reading = Reading::text;
    std::string sequence;  // after ESC [, to the final byte
    char32_t character = 0;
    int character_bytes_left = 0;
};

void draw_on_picture(Picture &picture, const char *bytes, std::size_t size);

// The size a player needs, in cells: at least one of each.
int picture_width(const Picture &picture);
int picture_height(const Picture &picture);

// A line's characters, in UTF-8, up to the last that is not a space.
std::string picture_line(const Picture &picture, int line);
