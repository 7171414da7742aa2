// The bounds of one run, which keep its memory and its time in check
// whatever it is given. The numbers are the tool's; a harness (a fuzzer)
// may run the same code within smaller ones.
#pragma once

#include <cstddef>

namespace kiromap {

struct Bounds {
    // One input as read into memory: a picture file, a text, a listing.
    std::size_t input_bytes = std::size_t{64} << 20;
    // One frame of text art, or the canvas of an animation, checked before
    // it is laid out or decoded: 4096 x 4096.
    long long frame_pixels = 1LL << 24;
    // A frame of text art: at most this many characters across and lines
    // down (so within the frame bound), measured before it is laid out.
    int art_side = 4096;
    // One still picture, checked from its header before it is decoded:
    // 8192 x 8192, a 64-megapixel photo.
    long long picture_pixels = 1LL << 26;
    // What a decoder may hold for a picture at once, past the input
    // itself: a JPEG's coefficients, a TIFF's strip.
    std::size_t decoder_bytes = std::size_t{160} << 20;
    // The scans of a JPEG: a progressive photo has about ten.
    int jpeg_scans = 1000;
    // All the frames of the run together, decoded or laid out.
    long long total_pixels = 1LL << 28;
    // The blocks of the map, each at most 39 rows of 125 digits: five
    // minutes of a clip at 10 frames a second.
    int blocks = 3000;
};

}  // namespace kiromap
