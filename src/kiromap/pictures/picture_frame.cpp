#include "kiromap/pictures/picture_frame.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace kiromap {

int reduction_factor(long long width, long long height)
{
    int factor = 1;
    while (((width + factor - 1) / factor) * ((height + factor - 1) / factor) > whole_frame_pixels)
        ++factor;
    return factor;
}

void start_frame(FrameBuilder &builder, int width, int height, bool colour)
{
    builder.source_width = width;
    builder.source_height = height;
    builder.factor = reduction_factor(width, height);
    builder.rows_taken = 0;
    const int f = builder.factor;
    PictureFrame &frame = builder.frame;
    frame.width = (width + f - 1) / f;
    frame.height = (height + f - 1) / f;
    const std::size_t cells = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    frame.grey.assign(cells, 0);
    frame.alpha.assign(cells, 0);
    frame.chroma.assign(colour ? cells * 2 : 0, 128);
    builder.chroma_sums.assign(f > 1 && colour ? static_cast<std::size_t>(frame.width) * 2 : 0, 0);
    builder.grey_sums.assign(f > 1 ? static_cast<std::size_t>(frame.width) : 0, 0);
    builder.alpha_sums.assign(f > 1 ? static_cast<std::size_t>(frame.width) : 0, 0);
}

namespace {

// The band's sums made the frame's row: the grey weighted by opacity, so
// that a transparent pixel gives nothing of its colour. Divided as `Word`:
// in 32 bits wherever the band's sums fit (any factor up to 255), which
// costs a fraction of 64-bit divisions on every row of a photo.
template <typename Word>
void close_band_as(FrameBuilder &b, int band_rows)
{
    PictureFrame &frame = b.frame;
    const std::size_t y = static_cast<std::size_t>((b.rows_taken - 1) / b.factor);
    const std::size_t width = static_cast<std::size_t>(frame.width);
    unsigned char *grey = frame.grey.data() + y * width;
    unsigned char *alpha = frame.alpha.data() + y * width;
    unsigned char *chroma = frame.chroma.empty() ? nullptr : frame.chroma.data() + y * width * 2;
    const Word full = static_cast<Word>(b.factor) * static_cast<Word>(band_rows);
    for (std::size_t x = 0; x < width; ++x) {
        const int columns = std::min(b.factor, b.source_width - static_cast<int>(x) * b.factor);
        const Word pixels = columns == b.factor ? full : static_cast<Word>(columns) * static_cast<Word>(band_rows);
        const auto a = static_cast<Word>(b.alpha_sums[x]);
        const auto g = static_cast<Word>(b.grey_sums[x]);
        alpha[x] = static_cast<unsigned char>((a + pixels / 2) / pixels);
        grey[x] = static_cast<unsigned char>(a == 0 ? 0 : (g + a / 2) / a);
        if (!chroma)
            continue;
        for (std::size_t c = 0; c < 2; ++c) {
            const auto sum = static_cast<Word>(b.chroma_sums[x * 2 + c]);
            chroma[x * 2 + c] = static_cast<unsigned char>(a == 0 ? 128 : (sum + a / 2) / a);
        }
    }
    std::fill(b.grey_sums.begin(), b.grey_sums.end(), 0);
    std::fill(b.alpha_sums.begin(), b.alpha_sums.end(), 0);
    std::fill(b.chroma_sums.begin(), b.chroma_sums.end(), 0);
}

void close_band(FrameBuilder &b, int band_rows)
{
    // A cell's sum and the half divisor added to it for rounding: less than
    // 256 * 256 a pixel.
    const std::uint64_t most =
        256ULL * 256ULL * static_cast<std::uint64_t>(b.factor) * static_cast<std::uint64_t>(band_rows);
    if (most <= std::numeric_limits<std::uint32_t>::max())
        close_band_as<std::uint32_t>(b, band_rows);
    else
        close_band_as<std::uint64_t>(b, band_rows);
}

// One row's pixels added to the band's sums, a frame's pixel from each
// `factor` of the row's: the loop runs over the frame's pixels so that no
// pixel costs a division, and one loop serves each kind of row, with
// nothing to decide for each pixel.
template <bool has_alpha, bool colour>
void add_to_band(FrameBuilder &b, const unsigned char *grey, const unsigned char *alpha, const unsigned char *chroma)
{
    const std::size_t w = static_cast<std::size_t>(b.source_width);
    const std::size_t f = static_cast<std::size_t>(b.factor);
    for (std::size_t to = 0, x = 0; x < w; ++to) {
        const std::size_t end = std::min(x + f, w);
        std::uint64_t g = 0;
        std::uint64_t a = has_alpha ? 0 : 255 * (end - x);
        std::uint64_t cb = 0;
        std::uint64_t cr = 0;
        for (; x < end; ++x) {
            const std::uint64_t opacity = has_alpha ? alpha[x] : 1u;
            g += grey[x] * opacity;
            if (has_alpha)
                a += opacity;
            if (colour) {
                cb += (chroma ? chroma[2 * x] : 128u) * opacity;
                cr += (chroma ? chroma[2 * x + 1] : 128u) * opacity;
            }
        }
        // Opaque: each pixel weighs 255, added once for the lot.
        b.grey_sums[to] += has_alpha ? g : g * 255;
        b.alpha_sums[to] += a;
        if (colour) {
            b.chroma_sums[2 * to] += has_alpha ? cb : cb * 255;
            b.chroma_sums[2 * to + 1] += has_alpha ? cr : cr * 255;
        }
    }
}

void add_to_band(FrameBuilder &b, const unsigned char *grey, const unsigned char *alpha, const unsigned char *chroma)
{
    const bool colour = !b.chroma_sums.empty();
    if (alpha && colour)
        add_to_band<true, true>(b, grey, alpha, chroma);
    else if (alpha)
        add_to_band<true, false>(b, grey, alpha, chroma);
    else if (colour)
        add_to_band<false, true>(b, grey, alpha, chroma);
    else
        add_to_band<false, false>(b, grey, alpha, chroma);
}

}  // namespace

void add_frame_row(FrameBuilder &b, const unsigned char *grey, const unsigned char *alpha,
                   const unsigned char *chroma)
{
    if (b.rows_taken >= b.source_height)
        return;  // a decoder's extra row has no place
    const std::size_t w = static_cast<std::size_t>(b.source_width);
    if (b.factor == 1) {
        PictureFrame &frame = b.frame;
        const std::size_t at = static_cast<std::size_t>(b.rows_taken) * w;
        std::copy(grey, grey + w, frame.grey.begin() + static_cast<std::ptrdiff_t>(at));
        if (alpha)
            std::copy(alpha, alpha + w, frame.alpha.begin() + static_cast<std::ptrdiff_t>(at));
        else
            std::fill_n(frame.alpha.begin() + static_cast<std::ptrdiff_t>(at), w, static_cast<unsigned char>(255));
        if (chroma && !frame.chroma.empty())
            std::copy(chroma, chroma + 2 * w, frame.chroma.begin() + static_cast<std::ptrdiff_t>(2 * at));
        ++b.rows_taken;
        return;
    }
    add_to_band(b, grey, alpha, chroma);
    ++b.rows_taken;
    if (b.rows_taken % b.factor == 0)
        close_band(b, b.factor);
    else if (b.rows_taken == b.source_height)
        close_band(b, b.source_height % b.factor);
}

const PictureFrame &built_frame(FrameBuilder &builder)
{
    return builder.frame;
}

namespace {

// One loop for each kind of pixel, with nothing left to decide inside it:
// the compiler makes each a few vector instructions a pixel.
template <int channels, bool with_chroma>
void split_pixels(const unsigned char *p, int count, unsigned char *grey, unsigned char *alpha, unsigned char *chroma)
{
    for (int x = 0; x < count; ++x, p += channels) {
        if constexpr (with_chroma && channels >= 3)
            chroma_of(p[0], p[1], p[2], chroma + 2 * static_cast<std::size_t>(x));
        else if constexpr (with_chroma)
            chroma[2 * static_cast<std::size_t>(x)] = chroma[2 * static_cast<std::size_t>(x) + 1] = 128;
        grey[x] = channels >= 3 ? grey_of(p[0], p[1], p[2]) : p[0];
        alpha[x] = channels == 2 ? p[1] : channels == 4 ? p[3] : 255;
    }
}

template <int channels>
void split_pixels(const unsigned char *p, int count, unsigned char *grey, unsigned char *alpha, unsigned char *chroma)
{
    if (chroma)
        split_pixels<channels, true>(p, count, grey, alpha, chroma);
    else
        split_pixels<channels, false>(p, count, grey, alpha, chroma);
}

}  // namespace

void split_grey_alpha(const unsigned char *p, int channels, int count, unsigned char *grey, unsigned char *alpha,
                      unsigned char *chroma)
{
    switch (channels) {
    case 1:
        split_pixels<1>(p, count, grey, alpha, chroma);
        break;
    case 2:
        split_pixels<2>(p, count, grey, alpha, chroma);
        break;
    case 3:
        split_pixels<3>(p, count, grey, alpha, chroma);
        break;
    default:
        split_pixels<4>(p, count, grey, alpha, chroma);
        break;
    }
}

}  // namespace kiromap
