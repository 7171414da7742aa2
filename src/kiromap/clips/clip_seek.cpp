#include "kiromap/clips/clip_seek.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>

namespace kiromap::clips {

bool read_packet_of_stream(Reading &r, bool &stream_broken)
{
    for (;;) {
        const int got = libav().av_read_frame(r.clip.format, r.clip.packet);
        if (got < 0) {
            stream_broken = stream_broken || got != AVERROR_EOF;
            return false;
        }
        if (r.clip.packet->stream_index == r.stream)
            return true;
        libav().av_packet_unref(r.clip.packet);
    }
}

void seek_to_start(Reading &r)
{
    if (r.moments.start <= 0 || (r.clip.io->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return;
    bool stream_broken = false;
    long long back = 0;
    while (back < r.moments.start) {
        std::int64_t target = 0;
        if (__builtin_add_overflow(r.first_pts,
                                   libav().av_rescale_q(r.moments.start - back, microsecond_base, r.time_base), &target))
            return;  // a start that the stream's own times cannot hold: decoded from the first picture
        if (libav().avformat_seek_file(r.clip.format, r.stream, INT64_MIN, target, target, 0) < 0) {
            if (back == 0)
                return;  // nothing read yet: from the first picture
            break;
        }
        libav().avcodec_flush_buffers(r.clip.decoder);
        if (!read_packet_of_stream(r, stream_broken))
            break;
        const AVPacket *p = r.clip.packet;
        // By its decoding time: where pictures are reordered, a key
        // picture is shown a little after it is decoded.
        const std::int64_t at = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
        if ((p->flags & AV_PKT_FLAG_KEY) != 0 && at != AV_NOPTS_VALUE && at <= target) {
            r.packet_waiting = true;
            return;
        }
        libav().av_packet_unref(r.clip.packet);
        back = back == 0 ? microseconds : 2 * back;
    }
    // From the first picture, as where nothing was sought.
    if (libav().avformat_seek_file(r.clip.format, r.stream, INT64_MIN, r.first_pts, r.first_pts, 0) < 0)
        libav().av_seek_frame(r.clip.format, -1, 0, AVSEEK_FLAG_BYTE);
    libav().avcodec_flush_buffers(r.clip.decoder);
}

}  // namespace kiromap::clips
