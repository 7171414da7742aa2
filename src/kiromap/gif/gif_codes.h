// A GIF frame's coded pixels looked over before they are decoded. giflib
// takes a code that no table entry holds for some pixel and reads on, so a
// frame damaged in its middle comes out whole and wrong: this walks the
// codes as a decoder would, keeping only each entry's length, and tells
// whether they hold a frame.
#pragma once

#include <cstddef>

namespace kiromap {

// data: the frame's minimum code size byte, its data sub-blocks, their
// terminator and anything after (bounded by size). Whether every code is
// one the table holds at that point and the codes give at least pixels
// pixels before the end code or the last sub-block.
bool gif_codes_hold(const unsigned char *data, std::size_t size, long long pixels);

}  // namespace kiromap
