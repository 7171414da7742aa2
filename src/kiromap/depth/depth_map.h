// The depth map being written, whole in memory until the run ends well:
// rows of digits, a blank line between blocks, as kiroman reads them.
#pragma once

#include "kiromap/depth/grid.h"

#include <string>

namespace kiromap {

struct DepthMap {
    std::string text;  // lines end in '\n'; the output's text mode makes them CR LF
    int blocks = 0;
};

// A block of digits 0..9, one row a line.
void add_block(DepthMap &map, const Grid &digits);
// A block of rows given as characters (a revealed block: digits and spaces).
void add_block(DepthMap &map, const std::string *rows, int count);

}  // namespace kiromap
