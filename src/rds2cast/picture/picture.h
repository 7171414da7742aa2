// The picture a terminal shows of what it is sent (the bytes
// terminal/terminal_filter.h lets through, made valid UTF-8): a grid of
// cells, one character a cell, and the cursor, with autowrap off as the cast
// asks. The picture grows to what is drawn on it, up to max_picture_columns
// by max_picture_lines, which it then treats as the terminal's edges: a
// cursor sent further stops there, text past the last column overwrites it
// and a line feed on the last line scrolls, as on a terminal of that size.
//
// What it needs is what a player must have so that nothing is cut or
// scrolled away: every cell written, and every line a line feed takes the
// cursor to (the line below a picture, where a recording leaves the cursor).
//
// Its work grows with what is sent, never with the picture's size: an erase
// looks only at cells that may hold text, a scroll moves no cells, and the
// lines that may have changed are kept, so that whatever shows the picture
// looks only at those.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

namespace rds2cast {

// A frame of a recording is at most 127 columns and 41 lines with the
// cursor's line below it; anything larger came from elsewhere.
constexpr int max_picture_columns = 256;
constexpr int max_picture_lines = 128;

using PictureLines = std::bitset<max_picture_lines>;

struct Picture {
    // The lines' cells, one line after another, in a ring: a scroll moves
    // where the first line is kept.
    std::vector<char32_t> cells =
        std::vector<char32_t>(std::size_t{max_picture_columns} * max_picture_lines, U' ');
    int first_kept = 0;  // where line 0's cells are
    // For each kept line, the column from which on it holds only spaces
    // (spaces may also stand before it).
    std::vector<int> text_ends = std::vector<int>(max_picture_lines, 0);
    int text_lines = 0;  // the line from which on all lines hold only spaces
    PictureLines changed;  // lines that may differ from when they were last taken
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

// A line's cells up to the last that is not a space.
struct PictureLine {
    const char32_t *cells;
    std::size_t size;
};
PictureLine picture_cells(const Picture &picture, int line);
// One character in UTF-8.
void append_utf8(std::string &out, char32_t c);

// The lines that may have changed since the last call, which are then
// taken as they are.
PictureLines take_changed_lines(Picture &picture);

}  // namespace rds2cast
