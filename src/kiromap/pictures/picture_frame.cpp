#include "kiromap/pictures/picture_frame.h"

#include <algorithm>
#include <cstddef>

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
// that a transparent pixel gives nothing of its colour.
void close_band(FrameBuilder &b, int band_rows)
{
    PictureFrame &frame = b.frame;
    const int y = (b.rows_taken - 1) / b.factor;
    unsigned char *grey = frame.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    unsigned char *alpha = frame.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    for (int x = 0; x < frame.width; ++x) {
        const int columns = std::min(b.factor, b.source_width - x * b.factor);
        const std::uint64_t pixels = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(band_rows);
        const std::uint64_t a = b.alpha_sums[static_cast<std::size_t>(x)];
        const std::uint64_t g = b.grey_sums[static_cast<std::size_t>(x)];
        alpha[x] = static_cast<unsigned char>((a + pixels / 2) / pixels);
        grey[x] = static_cast<unsigned char>(a == 0 ? 0 : (g + a / 2) / a);
        b.alpha_sums[static_cast<std::size_t>(x)] = 0;
        b.grey_sums[static_cast<std::size_t>(x)] = 0;
        if (frame.chroma.empty())
            continue;
        for (std::size_t c = 0; c < 2; ++c) {
            std::uint64_t &sum = b.chroma_sums[static_cast<std::size_t>(x) * 2 + c];
            frame.chroma[(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                          static_cast<std::size_t>(x)) * 2 + c] =
                static_cast<unsigned char>(a == 0 ? 128 : (sum + a / 2) / a);
            sum = 0;
        }
    }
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
    for (std::size_t x = 0; x < w; ++x) {
        const unsigned a = alpha ? alpha[x] : 255u;
        b.grey_sums[x / static_cast<std::size_t>(b.factor)] += static_cast<std::uint64_t>(grey[x]) * a;
        b.alpha_sums[x / static_cast<std::size_t>(b.factor)] += a;
        if (b.chroma_sums.empty())
            continue;
        const std::size_t to = x / static_cast<std::size_t>(b.factor) * 2;
        b.chroma_sums[to] += static_cast<std::uint64_t>(chroma ? chroma[2 * x] : 128u) * a;
        b.chroma_sums[to + 1] += static_cast<std::uint64_t>(chroma ? chroma[2 * x + 1] : 128u) * a;
    }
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

void split_grey_alpha(const unsigned char *p, int channels, int count, unsigned char *grey, unsigned char *alpha,
                      unsigned char *chroma)
{
    for (int x = 0; x < count; ++x, p += channels) {
        unsigned char *cb_cr = chroma ? chroma + 2 * static_cast<std::size_t>(x) : nullptr;
        if (cb_cr && channels >= 3)
            chroma_of(p[0], p[1], p[2], cb_cr);
        else if (cb_cr)
            cb_cr[0] = cb_cr[1] = 128;
        switch (channels) {
        case 1:
            grey[x] = p[0];
            alpha[x] = 255;
            break;
        case 2:
            grey[x] = p[0];
            alpha[x] = p[1];
            break;
        case 3:
            grey[x] = grey_of(p[0], p[1], p[2]);
            alpha[x] = 255;
            break;
        default:
            grey[x] = grey_of(p[0], p[1], p[2]);
            alpha[x] = p[3];
            break;
        }
    }
}

}  // namespace kiromap
