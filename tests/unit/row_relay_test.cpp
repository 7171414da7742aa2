// A large PNG's rows made the frame's on a second thread: every row taken
// once and in order whatever the count, a decoding that fails midway ends
// the thread, and a photo's frame comes out as if no thread were used.
#include "kiromap/pictures/picture_decoders.h"
#include "kiromap/pictures/row_relay.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kiromap;

namespace {

void take_number(void *numbers, const unsigned char *row)
{
    std::uint32_t n = 0;
    std::memcpy(&n, row, sizeof n);
    static_cast<std::vector<std::uint32_t> *>(numbers)->push_back(n);
}

TEST(RowRelay, EveryRowPassedIsTakenOnceAndInOrder)
{
    // Fewer rows than wake the taker, a few slots' worth, and many.
    for (std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{17}, std::size_t{5000}}) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> taken;
        RowRelay relay;
        ASSERT_TRUE(relay.start(sizeof(std::uint32_t), take_number, &taken));
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            std::memcpy(relay.next_row(), &n, sizeof n);
            relay.pass();
        }
        relay.finish();
        ASSERT_EQ(taken.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(taken[i], i);
    }
}

// A pixel of a photo-like picture, in red, green and blue.
unsigned char channel_at(std::size_t x, std::size_t y, std::size_t c)
{
    return static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + (x * y >> 7)) & 0xff);
}

void write_to(png_structp png, png_bytep data, png_size_t size)
{
    auto &out = *static_cast<Bytes *>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + size);
}

// An RGB PNG of the picture above, made with libpng.
Bytes rgb_png(int width, int height)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the picture";
        return {};
    }
    png_set_write_fn(png, &out, write_to, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = channel_at(i / 3, y, i % 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Decoded {
    Failed what = Failed::nothing;
    PictureFrame frame;
};

Decoded decode(const Bytes &bytes)
{
    Budget budget;
    Decoded decoded;
    const PictureFrameSink sink = [&](const PictureFrame &frame) {
        decoded.frame = frame;
        return Failed::nothing;
    };
    const DecodeJob job{bytes, {125, 39}, budget, sink};
    PictureRead read;
    read.format = PictureFormat::png;
    decode_png(job, read);
    decoded.what = read.failure.what;
    return decoded;
}

// Large enough that its rows are relayed, and past the frame's bound so
// that the rows are brought down too.
constexpr int photo_width = 4300;
constexpr int photo_height = 4000;

TEST(RelayedPng, APhotosFrameIsTheOneItsRowsMakeWithoutAThread)
{
    const Decoded decoded = decode(rgb_png(photo_width, photo_height));
    ASSERT_EQ(decoded.what, Failed::nothing);
    FrameBuilder builder;
    start_frame(builder, photo_width, photo_height, true);
    const std::size_t w = photo_width;
    std::vector<unsigned char> rgb(w * 3), grey(w), alpha(w), chroma(2 * w);
    for (std::size_t y = 0; y < static_cast<std::size_t>(photo_height); ++y) {
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = channel_at(i / 3, y, i % 3);
        split_grey_alpha(rgb.data(), 3, photo_width, grey.data(), alpha.data(), chroma.data());
        add_frame_row(builder, grey.data(), alpha.data(), chroma.data());
    }
    const PictureFrame &expected = built_frame(builder);
    ASSERT_EQ(decoded.frame.width, expected.width);
    ASSERT_EQ(decoded.frame.height, expected.height);
    EXPECT_TRUE(decoded.frame.grey == expected.grey);
    EXPECT_TRUE(decoded.frame.alpha == expected.alpha);
    EXPECT_TRUE(decoded.frame.chroma == expected.chroma);
}

TEST(RelayedPng, APhotoCutShortIsRefusedAndItsThreadEnds)
{
    Bytes bytes = rgb_png(photo_width, photo_height);
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(decode(bytes).what, Failed::picture_corrupt);
}

}  // namespace
