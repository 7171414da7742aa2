// The bounds of one run, which keep its memory and its time in check
// whatever it is given. The numbers are the tool's; a harness (a fuzzer)
// may run the same code within smaller ones.
#pragma once

#include <cstddef>

namespace kiromap {

struct Bounds {
    // One input as read into memory: a picture file, a text, a listing.
    std::size_t input_bytes = std::size_t{64} << 20;
    // One picture (the canvas of an animation) or one frame of text art,
    // checked before it is decoded or laid out: 4096 x 4096.
    long long frame_pixels = 1LL << 24;
    // All the frames of the run together, decoded or laid out.
    long long total_pixels = 1LL << 28;
    // The blocks of the map, each at most 39 rows of 125 digits.
    int blocks = 1000;
};

}  // namespace kiromap
