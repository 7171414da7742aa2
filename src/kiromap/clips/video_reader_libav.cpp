// Clips through FFmpeg's libraries: libavformat takes the container apart,
// libavcodec decodes the pictures, libswscale brings each picture taken
// straight to the map's size in grey. The bytes reach libavformat through
// callbacks of our own, never through a name it would open itself, so that
// a name is only ever a file.
#include "kiromap/clips/video_reader.h"

#include "kiromap/clips/clip_container.h"
#include "kiromap/clips/clip_decoding.h"
#include "kiromap/clips/clip_plan.h"
#include "kiromap/clips/clip_reading.h"
#include "kiromap/clips/clip_seek.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kiromap {

using namespace clips;

bool looks_like_video(const Bytes &head)
{
    if (head.empty())
        return false;
    // Without the libraries nothing is told: the reading then says which
    // one is missing, in the loader's words.
    Failure missing;
    if (!load_libav(missing))
        return true;
    // The probe looks at no more than this of the head.
    const std::size_t looked_at = std::min(head.size(), std::size_t{1} << 20);
    std::vector<unsigned char> padded(looked_at + AVPROBE_PADDING_SIZE, 0);
    std::copy(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(looked_at), padded.begin());
    AVProbeData probe = {};
    probe.filename = "";
    probe.buf = padded.data();
    probe.buf_size = static_cast<int>(looked_at);
    int score = 0;
    const AVInputFormat *format = libav().av_probe_input_format3(&probe, 1, &score);
    // A guess (the bytes of a text, a raw stream) is not taken: only a
    // container of the list that knows itself. The reading takes the same.
    return format && score > AVPROBE_SCORE_RETRY && is_clip_format(format);
}

VideoRead read_video(const VideoSource &source, const VideoCut &cut, int max_frames, const VideoCalls &calls)
{
    Reading r;
    if (!load_libav(r.read.failure))
        return r.read;
    libav().av_log_set_level(AV_LOG_QUIET);
    r.calls = &calls;
    r.max_frames = max_frames;
    r.read.failure.what = open_clip(r, source);
    if (r.read.failure.what != Failed::nothing)
        return r.read;
    r.read.failure.what = plan_moments(r, cut);
    if (r.read.failure.what != Failed::nothing)
        return r.read;
    const AVCodecParameters *par = r.clip.format->streams[r.stream]->codecpar;
    long long shown_width = par->width;
    const AVRational aspect = par->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0)
        shown_width = libav().av_rescale(shown_width, aspect.num, aspect.den);
    if (shown_width < 1)
        shown_width = 1;
    if (shown_width > 4LL * largest_video_side)
        shown_width = 4LL * largest_video_side;
    r.cells = calls.size(static_cast<int>(shown_width), par->height);
    seek_to_start(r);
    r.read.failure.what = decode_clip(r);
    return r.read;
}

}  // namespace kiromap
