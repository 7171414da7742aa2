// A picture's frame as the decoders give it: its grey and its opacity, a
// byte each a pixel, row by row. A frame may be smaller than the picture:
// a large picture is brought down while it is decoded, never below the
// size the map is wanted at.
#pragma once

#include "kiromap/fault.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kiromap {

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct PictureFrame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey;
    std::vector<unsigned char> alpha;  // 0 transparent, 255 opaque
    // An animation's frame: how long it stands, in milliseconds, as its
    // file says (0 where it says nothing); -1 for a still.
    int delay = -1;
};

// How long an animation's frame is shown: as browsers show it, a delay of
// 10 ms or less (0 where the file gives none) stands for 100 ms, since such
// files were made for viewers that showed them so.
inline int shown_delay(int delay)
{
    return delay <= 10 ? 100 : delay;
}

// Takes each frame in turn; anything but Fault::none stops the reading.
using PictureFrameSink = std::function<Fault(const PictureFrame &frame)>;

// Pictures of up to this many pixels come as they are; a larger one is
// brought down by a whole factor to at most this many, each pixel of the
// frame the mean of a square of the picture's.
inline constexpr long long whole_frame_pixels = 1LL << 24;

// Grey from red, green and blue, one rule for every format.
inline unsigned char grey_of(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((r * 77 + g * 150 + b * 29) >> 8);
}

// A frame built row by row from the decoder's pixels, brought down by
// `factor` as the rows come: the sums of the band of rows under way are
// kept, a 64-bit word each a pixel of the frame.
struct FrameBuilder {
    int source_width = 0;
    int source_height = 0;
    int factor = 1;
    int rows_taken = 0;
    PictureFrame frame;
    std::vector<std::uint64_t> grey_sums;  // grey times alpha, summed
    std::vector<std::uint64_t> alpha_sums;
};

// The factor that brings a picture of this size within whole_frame_pixels.
int reduction_factor(long long width, long long height);

// Makes the builder ready for a picture of the given size.
void start_frame(FrameBuilder &builder, int width, int height);

// One row of the picture, source_width pixels; a null alpha is opaque.
void add_frame_row(FrameBuilder &builder, const unsigned char *grey, const unsigned char *alpha);

// The frame, once every row was added.
const PictureFrame &built_frame(FrameBuilder &builder);

// A row of 8-bit pixels of 1 (grey), 2 (grey, alpha), 3 (red, green,
// blue) or 4 (red, green, blue, alpha) channels made grey and opacity.
void split_grey_alpha(const unsigned char *pixels, int channels, int count, unsigned char *grey, unsigned char *alpha);

}  // namespace kiromap
