#include "kiromap/clips/clip_plan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kiromap::clips {

namespace {

// The clip's length in microseconds, -1 when it does not tell.
long long clip_length(const Reading &r)
{
    const AVStream *st = r.clip.format->streams[r.stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return microseconds_of(st->duration, st->time_base);
    if (r.clip.format->duration != AV_NOPTS_VALUE && r.clip.format->duration > 0)
        return time_held(r.clip.format->duration);
    return -1;
}

}  // namespace

Failed plan_moments(Reading &r, const VideoCut &cut)
{
    const long long length = clip_length(r);
    r.moments.start = cut.start;
    r.moments.pace = cut.pace;
    // A start past the length told is not refused here: the pictures may
    // go on past it, and where the clip ends shows once it is decoded.
    long long end = -1;
    if (cut.duration >= 0)
        end = cut.start + cut.duration;
    if (length >= 0 && (end < 0 || end > length))
        end = length;
    // The length a container gives is taken to refuse a cut too long before
    // anything is decoded; the frames given follow the pictures themselves,
    // to their last one's end, within the duration asked for.
    r.planned = end >= 0 ? frames_between(cut.start, end, cut.pace) : 0;
    r.planned_end = end;
    if (r.planned > r.max_frames) {
        r.read.frames_wanted = r.planned;
        return Failed::video_too_long;
    }
    r.moments.limit = cut.duration >= 0 ? frames_between(cut.start, cut.start + cut.duration, cut.pace)
                                        : static_cast<long long>(r.max_frames) + 1;
    if (r.moments.limit > static_cast<long long>(r.max_frames) + 1)
        r.moments.limit = static_cast<long long>(r.max_frames) + 1;
    const AVStream *st = r.clip.format->streams[r.stream];
    const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    r.frame_step = rate.num > 0 && rate.den > 0 ? microseconds_of(1, av_inv_q(rate)) : microseconds / cut.pace;
    if (r.frame_step <= 0)
        r.frame_step = microseconds / cut.pace;
    return Failed::nothing;
}

}  // namespace kiromap::clips
