#include "kiromap/clips/decoder_threads.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/error.h>
}

#include <cerrno>

namespace kiromap::clips {

namespace {

// Each of the decoder's threads holds pictures of the clip's full size:
// their number follows the machine's cores for an ordinary clip, and falls
// for a large one so that the pictures they hold stay within this.
constexpr long long decoder_threads_memory = 256LL << 20;
constexpr int most_decoder_threads = 16;

}  // namespace

int decoder_threads(int width, int height)
{
    // A thread's pictures: the one it decodes and the one it hands on, in
    // the 12 bits a pixel of the most common layout (4:2:0).
    const long long per_thread = 2LL * width * height * 3 / 2;
    long long threads = per_thread > 0 ? decoder_threads_memory / per_thread : 1;
    // A small picture decodes quickly on few threads, each holding its own
    // state: one more for each 640 x 360 of picture.
    const long long by_size = 1 + static_cast<long long>(width) * height / (640LL * 360);
    if (threads > by_size)
        threads = by_size;
    const int cores = libav().av_cpu_count();
    if (threads > cores)
        threads = cores;
    if (threads > most_decoder_threads)
        threads = most_decoder_threads;
    return threads < 1 ? 1 : static_cast<int>(threads);
}

int get_picture_buffer(AVCodecContext *decoder, AVFrame *frame, int flags)
{
    Decoding &d = *static_cast<Decoding *>(decoder->opaque);
    const int width = frame->width;
    const int height = frame->height;
    const bool too_large = width > largest_video_side || height > largest_video_side;
    if (too_large || decoder_threads(width, height) < d.threads) {
        d.size = (static_cast<std::uint64_t>(width) << 32) | static_cast<std::uint32_t>(height);
        (too_large ? d.too_large : d.needs_fewer_threads) = true;
        return AVERROR(ENOMEM);
    }
    d.pixels += static_cast<long long>(width) * height;
    return libav().avcodec_default_get_buffer2(decoder, frame, flags);
}

}  // namespace kiromap::clips
