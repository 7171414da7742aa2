// The decoders behind kiromap's pictures where a library falls short of
// what this build expects of it: a libavcodec built without a decoder.
#include "run_fixture.h"

#include "kiromap/pictures/picture_decoders.h"
#include "kiromap/report.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kiromap;

namespace {

// A BMP of 2 x 1 pixels, 24 bits, one black pixel and one white.
Bytes two_pixel_bmp()
{
    return {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // the file's header
            40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
            8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 255, 255, 255, 0, 0};  // the row, padded to 4 bytes
}

const AVCodec *no_decoder(int)
{
    return nullptr;
}

PictureRead read_bmp(FindDecoder find, int &frames)
{
    const Bytes bytes = two_pixel_bmp();
    Budget budget;
    const PictureFrameSink sink = [&](const PictureFrame &) {
        ++frames;
        return Failed::nothing;
    };
    const DecodeJob job{bytes, {2, 2}, budget, sink};
    PictureRead read;
    read.format = PictureFormat::bmp;
    decode_netpbm_or_bmp(PictureFormat::bmp, job, read, find);
    return read;
}

TEST(LibavDecoder, ALibavcodecWithoutTheDecoderIsItsOwnFaultNotMemory)
{
    int frames = 0;
    const PictureRead read = read_bmp(no_decoder, frames);
    EXPECT_EQ(read.failure.what, Failed::decoder_missing);
    EXPECT_EQ(frames, 0);
}

TEST(LibavDecoder, TheSamePictureIsReadWhereTheDecoderIsFound)
{
    int frames = 0;
    const PictureRead read = read_bmp(nullptr, frames);
    EXPECT_EQ(read.failure.what, Failed::nothing);
    EXPECT_EQ(frames, 1);
}

class DecoderMissingReport : public RunFixture {};

TEST_F(DecoderMissingReport, NamesThePictureItsFormatAndTheLibrary)
{
    Failure failure;
    failure.what = Failed::decoder_missing;
    failure.input = "pic.bmp";
    failure.format = "BMP";
    show_failure(failure, Bounds(), false);
    EXPECT_EQ(screen(), cp932("\r\npic.bmp は BMP の画像ですが，この KIROMAP の使う libavcodec にはその復号器がありません．\r\n"));
}

}  // namespace
