// A picture's frame as the decoders give it: its grey and its opacity, a
// byte each a pixel, row by row. A frame may be smaller than the picture:
// a large picture is brought down while it is decoded, never below the
// size the map is wanted at.
#pragma once

#include "results/outcome.h"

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
    // Blue and red difference (Cb, Cr, 128 for grey) of each pixel, two
    // bytes a pixel; empty where the decoder gave grey only. The grey above
    // is the luma they go with.
    std::vector<unsigned char> chroma;
};

// How long an animation's frame is shown: as browsers show it, a delay of
// 10 ms or less (0 where the file gives none) stands for 100 ms, since such
// files were made for viewers that showed them so.
inline int shown_delay(int delay)
{
    return delay <= 10 ? 100 : delay;
}

// Takes each frame in turn; anything but Failed::nothing stops the reading.
using PictureFrameSink = std::function<Failed(const PictureFrame &frame)>;

// Pictures of up to this many pixels come as they are; a larger one is
// brought down by a whole factor to at most this many, each pixel of the
// frame the mean of a square of the picture's.
inline constexpr long long whole_frame_pixels = 1LL << 24;

// Grey from red, green and blue, one rule for every format.
inline unsigned char grey_of(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((r * 77 + g * 150 + b * 29) >> 8);
}

// The blue and red difference from red, green and blue, as JPEG's YCbCr
// has them.
inline void chroma_of(int r, int g, int b, unsigned char *cb_cr)
{
    const int cb = 128 + (-43 * r - 85 * g + 128 * b + 128) / 256;
    const int cr = 128 + (128 * r - 107 * g - 21 * b + 128) / 256;
    cb_cr[0] = static_cast<unsigned char>(cb < 0 ? 0 : cb > 255 ? 255 : cb);
    cb_cr[1] = static_cast<unsigned char>(cr < 0 ? 0 : cr > 255 ? 255 : cr);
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
    std::vector<std::uint64_t> chroma_sums;  // two a pixel, times alpha
};

// The factor that brings a picture of this size within whole_frame_pixels.
int reduction_factor(long long width, long long height);

// Makes the builder ready for a picture of the given size, in colour
// where the decoder gives the rows' chroma.
void start_frame(FrameBuilder &builder, int width, int height, bool colour = false);

// One row of the picture, source_width pixels; a null alpha is opaque; a
// null chroma leaves a frame in colour grey there.
void add_frame_row(FrameBuilder &builder, const unsigned char *grey, const unsigned char *alpha,
                   const unsigned char *chroma = nullptr);

// The frame, once every row was added.
const PictureFrame &built_frame(FrameBuilder &builder);

// A row of 8-bit pixels of 1 (grey), 2 (grey, alpha), 3 (red, green,
// blue) or 4 (red, green, blue, alpha) channels made grey and opacity, and
// chroma (two bytes a pixel) where it is not null.
void split_grey_alpha(const unsigned char *pixels, int channels, int count, unsigned char *grey, unsigned char *alpha,
                      unsigned char *chroma = nullptr);

}  // namespace kiromap
