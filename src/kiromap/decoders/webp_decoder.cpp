// WebP through libwebp: a still picture scaled while it is decoded where
// it is large; an animation through libwebpdemux, which puts its frames
// together on a canvas within the bounds' frame_pixels.
#include "kiromap/pictures/picture_decoders.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

namespace kiromap {

namespace {

// Frees the pixel memory libwebp allocates for the output on each way out of decode_still, the
// throw included. It holds only a pointer, so the config must be declared before it and outlive
// it.
struct FreeOutput {
    WebPDecBuffer *buffer;
    ~FreeOutput() { WebPFreeDecBuffer(buffer); }
};

struct DeleteAnimation {
    void operator()(WebPAnimDecoder *decoder) const { WebPAnimDecoderDelete(decoder); }
};

// libwebp's word for a status, as its header names it.
const char *status_name(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OK: return "VP8_STATUS_OK";
    case VP8_STATUS_OUT_OF_MEMORY: return "VP8_STATUS_OUT_OF_MEMORY";
    case VP8_STATUS_INVALID_PARAM: return "VP8_STATUS_INVALID_PARAM";
    case VP8_STATUS_BITSTREAM_ERROR: return "VP8_STATUS_BITSTREAM_ERROR";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "VP8_STATUS_UNSUPPORTED_FEATURE";
    case VP8_STATUS_SUSPENDED: return "VP8_STATUS_SUSPENDED";
    case VP8_STATUS_USER_ABORT: return "VP8_STATUS_USER_ABORT";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "VP8_STATUS_NOT_ENOUGH_DATA";
    }
    // Reached only by a value outside the cases above; with no default, a compiler can warn when
    // an enumerator is left out.
    return "";
}

// Decodes the whole picture to RGBA in one call, then hands it on row by row through a
// FrameBuilder. Unlike the animation path, it keeps colour, as a chroma row of two bytes a pixel.
void decode_still(const DecodeJob &job, PictureRead &read)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    FreeOutput release{&config.output};
    const int factor = reduction_factor(read.width, read.height);
    if (factor > 1) {
        config.options.use_scaling = 1;
        // Rounded up, so that no side becomes 0 and a partial last cell is kept: 4001 pixels at
        // factor 4 give 1001.
        config.options.scaled_width = (read.width + factor - 1) / factor;
        config.options.scaled_height = (read.height + factor - 1) / factor;
    }
    config.output.colorspace = MODE_RGBA;
    const VP8StatusCode status = WebPDecode(job.bytes.data(), job.bytes.size(), &config);
    // Running out of memory says nothing about the file, so it is thrown and not reported as a
    // corrupt picture.
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        throw std::bad_alloc();
    if (status != VP8_STATUS_OK) {
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, status_name(status));
        return;
    }
    const WebPRGBABuffer &rgba = config.output.u.RGBA;
    // The size comes from the output and not from read, since scaling may have made it smaller.
    const int width = config.output.width;
    const int height = config.output.height;
    FrameBuilder builder;
    start_frame(builder, width, height, true);
    std::vector<unsigned char> grey(static_cast<std::size_t>(width));
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width));
    std::vector<unsigned char> chroma(static_cast<std::size_t>(width) * 2);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, which may be more than four bytes times the width.
        split_grey_alpha(rgba.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.stride), 4, width,
                         grey.data(), alpha.data(), chroma.data());
        add_frame_row(builder, grey.data(), alpha.data(), chroma.data());
    }
    read.failure.what = give_frame(job, builder, read);
}

void decode_animation(const DecodeJob &job, PictureRead &read)
{
    // Checked before the decoder is made, since that allocates the full canvas. The product is
    // taken in long long: 60000 x 60000 is 3.6 billion, past a 32-bit int.
    if (static_cast<long long>(read.width) * read.height > job.budget.bounds.frame_pixels) {
        read.failure.what = Failed::animation_too_large;
        return;
    }
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    // This only points at the job's bytes, which must stay in place for as long as the decoder
    // lives.
    const WebPData data{job.bytes.data(), job.bytes.size()};
    std::unique_ptr<WebPAnimDecoder, DeleteAnimation> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    // The canvas must match the size already taken, because the loop reads as many pixels from it
    // as read.width and read.height give.
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) || static_cast<int>(info.canvas_width) != read.width ||
        static_cast<int>(info.canvas_height) != read.height) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    // One frame serves the whole loop: each canvas is complete, so every pass overwrites all of
    // its grey and alpha.
    PictureFrame frame;
    frame.width = read.width;
    frame.height = read.height;
    const std::size_t pixels = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    frame.grey.resize(pixels);
    frame.alpha.resize(pixels);
    int frames = 0;
    int shown_until = 0;  // the last frame's end, in milliseconds
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        // The decoder owns the canvas and reuses it, so its pixels are copied out before the next
        // call.
        std::uint8_t *canvas = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        // The demuxer gives each frame's end. An animation of one frame is a
        // still.
        frame.delay = info.frame_count < 2 ? -1 : timestamp > shown_until ? timestamp - shown_until : 0;
        // Frames ending at 100 and 250 ms get delays of 100 and 150; an end that does not advance
        // gives 0.
        shown_until = timestamp;
        // The canvas has no padding between rows, so it is split as one long row.
        split_grey_alpha(canvas, 4, static_cast<int>(pixels), frame.grey.data(), frame.alpha.data());
        ++frames;
        read.failure.what = give_frame(job, frame, static_cast<long long>(pixels));
        if (read.failure.what != Failed::nothing)
            return;
    }
    if (frames == 0)
        read.failure.what = Failed::nothing_to_map;
}

}  // namespace

// Reads the header first: both decoders rely on the size it gives, and its animation flag chooses
// between them.
void decode_webp(const DecodeJob &job, PictureRead &read)
{
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(job.bytes.data(), job.bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, status_name(status));
        return;
    }
    read.failure.what = take_picture_size(read, features.width, features.height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    if (features.has_animation)
        decode_animation(job, read);
    else
        decode_still(job, read);
}

}  // namespace kiromap
