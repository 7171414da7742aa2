// A picture's rows made a frame: the pixels of each kind split into grey,
// opacity and chroma, and a picture past the frame's bound brought down,
// each pixel of the frame the opacity-weighted mean of its square, on
// pictures whose last column and band of rows are cut short.
#include "kiromap/pictures/picture_frame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace kiromap;

namespace {

// A byte that looks random, from the position and a channel.
unsigned char noise(std::size_t x, std::size_t y, unsigned channel)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                      channel * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return static_cast<unsigned char>(h);
}

TEST(SplitGreyAlpha, EachKindOfPixelGivesItsGreyOpacityAndChroma)
{
    // 37 pixels: more than a vector's worth, and not a whole number of them.
    const std::size_t count = 37;
    for (int channels = 1; channels <= 4; ++channels) {
        const auto size = static_cast<std::size_t>(channels);
        for (bool with_chroma : {false, true}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, chroma " << with_chroma);
            std::vector<unsigned char> pixels(count * size);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = noise(i, 1, 0);
            std::vector<unsigned char> grey(count, 1), alpha(count, 1), chroma(2 * count, 1);
            split_grey_alpha(pixels.data(), channels, static_cast<int>(count), grey.data(), alpha.data(),
                             with_chroma ? chroma.data() : nullptr);
            for (std::size_t x = 0; x < count; ++x) {
                const unsigned char *p = pixels.data() + x * size;
                const bool colour = channels >= 3;
                EXPECT_EQ(grey[x], colour ? grey_of(p[0], p[1], p[2]) : p[0]) << x;
                EXPECT_EQ(alpha[x], channels == 2 ? p[1] : channels == 4 ? p[3] : 255) << x;
                unsigned char cb_cr[2] = {128, 128};
                if (colour)
                    chroma_of(p[0], p[1], p[2], cb_cr);
                if (!with_chroma)
                    cb_cr[0] = cb_cr[1] = 1;  // left as it was
                EXPECT_EQ(chroma[2 * x], cb_cr[0]) << x;
                EXPECT_EQ(chroma[2 * x + 1], cb_cr[1]) << x;
            }
        }
    }
}

struct LargePicture {
    const char *what;
    int width;
    int height;
    int factor;
    bool has_alpha;      // rows given with their opacity, else as opaque (null)
    bool colour;         // a frame in colour
    bool gives_chroma;   // its rows' chroma given, else grey there
};

TEST(FrameBuilder, APictureBroughtDownIsTheMeanOfEachSquareWeightedByOpacity)
{
    const std::vector<LargePicture> pictures = {
        {"grey, opaque", 4097, 4097, 2, false, false, false},
        {"colour with alpha", 4097, 4097, 2, true, true, true},
        {"grey rows in a colour frame", 4097, 4097, 2, true, true, false},
        {"opaque colour by thirds", (1 << 24) + 4, 4, 3, false, true, true},
    };
    for (const LargePicture &p : pictures) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(reduction_factor(p.width, p.height), p.factor);
        const std::size_t w = static_cast<std::size_t>(p.width);
        const std::size_t f = static_cast<std::size_t>(p.factor);
        const std::size_t frame_width = (w + f - 1) / f;
        const std::size_t frame_height = (static_cast<std::size_t>(p.height) + f - 1) / f;
        std::vector<std::uint64_t> grey_sums(frame_width * frame_height), alpha_sums(grey_sums.size()),
            chroma_sums(grey_sums.size() * 2);
        std::vector<std::uint64_t> counts(grey_sums.size());
        FrameBuilder builder;
        start_frame(builder, p.width, p.height, p.colour);
        std::vector<unsigned char> grey(w), alpha(w), chroma(2 * w);
        for (std::size_t y = 0; y < static_cast<std::size_t>(p.height); ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                grey[x] = noise(x, y, 0);
                // Whole runs of transparency too, where a square's grey is none.
                alpha[x] = p.has_alpha ? (x / 64 % 3 == 0 ? 0 : noise(x, y, 1)) : 255;
                chroma[2 * x] = p.gives_chroma ? noise(x, y, 2) : 128;
                chroma[2 * x + 1] = p.gives_chroma ? noise(x, y, 3) : 128;
                const std::size_t at = y / f * frame_width + x / f;
                grey_sums[at] += static_cast<std::uint64_t>(grey[x]) * alpha[x];
                alpha_sums[at] += alpha[x];
                chroma_sums[2 * at] += static_cast<std::uint64_t>(chroma[2 * x]) * alpha[x];
                chroma_sums[2 * at + 1] += static_cast<std::uint64_t>(chroma[2 * x + 1]) * alpha[x];
                ++counts[at];
            }
            add_frame_row(builder, grey.data(), p.has_alpha ? alpha.data() : nullptr,
                          p.gives_chroma ? chroma.data() : nullptr);
        }
        const PictureFrame &frame = built_frame(builder);
        ASSERT_EQ(static_cast<std::size_t>(frame.width), frame_width);
        ASSERT_EQ(static_cast<std::size_t>(frame.height), frame_height);
        ASSERT_EQ(frame.chroma.size(), p.colour ? 2 * grey_sums.size() : 0);
        int wrong = 0;
        for (std::size_t i = 0; i < grey_sums.size() && wrong < 5; ++i) {
            const std::uint64_t a = alpha_sums[i];
            const auto mean = [&](std::uint64_t sum, unsigned none) {
                return static_cast<unsigned>(a == 0 ? none : (sum + a / 2) / a);
            };
            const bool right = frame.alpha[i] == (a + counts[i] / 2) / counts[i] &&
                               frame.grey[i] == mean(grey_sums[i], 0) &&
                               (!p.colour || (frame.chroma[2 * i] == mean(chroma_sums[2 * i], 128) &&
                                              frame.chroma[2 * i + 1] == mean(chroma_sums[2 * i + 1], 128)));
            if (!right) {
                ++wrong;
                ADD_FAILURE() << "pixel " << i % frame_width << ", " << i / frame_width << " of the frame";
            }
        }
    }
}

}  // namespace
