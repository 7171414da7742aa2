// How the digits of a depth-map row become the cells of a stereogram row.
// A cell of depth d copies the cell repeat_period(d) to its left; left of
// column 0 stands the row's seed strip. Where the depth drops, the cell
// uncovered takes the next character of the dot cycle instead, which starts
// again at its first character on every row. The rows of a frame take the
// seed strips in turn, from the first strip on the frame's first image row.
#pragma once

#include <cstddef>

constexpr int depth_levels = 10;  // the digits 0..9

constexpr int repeat_period(int depth)
{
    return depth_levels - depth;
}

// The strips, one after another, each seed_width characters.
constexpr int seed_width = 10;
constexpr int seed_strip_count = 3;
inline constexpr char seed_strips[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]";
static_assert(sizeof seed_strips - 1 == static_cast<std::size_t>(seed_width) * seed_strip_count, "every strip is whole");

// The seed strip of an image row counted from 0 in its frame.
constexpr const char *seed_strip_of_row(int image_row)
{
    return seed_strips + static_cast<std::ptrdiff_t>(image_row % seed_strip_count) * seed_width;
}

inline constexpr char dot_cycle[] = "0123456789";
constexpr int dot_cycle_size = sizeof dot_cycle - 1;

// The cell at column of a row whose cells row holds, the seed strip left of
// column 0: after a drop in depth the dots-th character of the dot cycle
// (0..dot_cycle_size-1), otherwise the cell one period back.
constexpr char cell_of(bool drop, int dots, const char *row, int column, int depth)
{
    return drop ? dot_cycle[dots] : row[column - repeat_period(depth)];
}

// The dots a row has taken, one more: after a drop, the cycle over and over.
constexpr int next_dot(int dots)
{
    return dots == dot_cycle_size - 1 ? 0 : dots + 1;
}
