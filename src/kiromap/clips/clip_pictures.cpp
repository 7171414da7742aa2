#include "kiromap/clips/clip_pictures.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace kiromap::clips {

namespace {

// The held picture at the map's size, scaled once however many moments
// show it.
Failed scale_held(Reading &r)
{
    if (r.scaled_is_held)
        return Failed::nothing;
    AVFrame *f = r.clip.held;
    r.clip.scaler = libav().sws_getCachedContext(r.clip.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                         r.cells.width, r.cells.rows, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr,
                                         nullptr);
    if (!r.clip.scaler)
        return Failed::video_corrupt;
    // libswscale writes whole vectors, past the end of a row as narrow as
    // a map's (bytes beyond a 1- or 2-cell row): it scales into a frame of
    // its own library, whose rows are aligned and padded for that, and the
    // cells are copied out of it.
    AVFrame *grey = r.clip.grey;
    if (grey->width != r.cells.width || grey->height != r.cells.rows) {
        libav().av_frame_unref(grey);
        grey->format = AV_PIX_FMT_GRAY8;
        grey->width = r.cells.width;
        grey->height = r.cells.rows;
        if (libav().av_frame_get_buffer(grey, 0) < 0)
            throw std::bad_alloc();
    }
    if (libav().sws_scale(r.clip.scaler, f->data, f->linesize, 0, f->height, grey->data, grey->linesize) != r.cells.rows)
        return Failed::video_corrupt;
    r.scaled = Grid(r.cells.width, r.cells.rows, 0);
    for (int y = 0; y < r.cells.rows; ++y)
        std::memcpy(r.scaled.cells.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.cells.width),
                    grey->data[0] + static_cast<std::ptrdiff_t>(y) * grey->linesize[0],
                    static_cast<std::size_t>(r.cells.width));
    r.scaled_is_held = true;
    return Failed::nothing;
}

}  // namespace

Failed give_frames_before(Reading &r, long long until)
{
    while (r.moments.next < r.moments.limit && r.moments.moment(r.moments.next) < until) {
        if (r.moments.next >= r.max_frames) {
            r.read.frames_wanted = 0;
            return Failed::video_too_long;
        }
        Failed fault = scale_held(r);
        if (fault == Failed::nothing)
            fault = r.calls->frame(r.scaled);
        if (fault != Failed::nothing)
            return fault;
        ++r.moments.next;
        if (r.calls->progress)
            r.calls->progress(static_cast<int>(r.moments.next),
                              r.planned > 0 ? static_cast<int>(std::max(r.planned, r.moments.next)) : 0);
    }
    return Failed::nothing;
}

Failed take_picture(Reading &r)
{
    AVFrame *f = r.clip.frame;
    if ((f->flags & AV_FRAME_FLAG_CORRUPT) != 0 || f->decode_error_flags != 0 || f->width <= 0 || f->height <= 0) {
        ++r.read.frames_skipped;
        libav().av_frame_unref(f);
        return Failed::nothing;
    }
    // The header's size was checked; a picture can grow past it.
    if (f->width > largest_video_side || f->height > largest_video_side) {
        r.read.width = f->width;
        r.read.height = f->height;
        libav().av_frame_unref(f);
        return Failed::video_too_large;
    }
    const long long pts = f->best_effort_timestamp;
    long long time = pts == AV_NOPTS_VALUE ? time_held(r.last_time + r.frame_step)
                                           : microseconds_of(ticks_between(pts, r.first_pts), r.time_base);
    if (r.taken_again) {
        if (time <= r.taken_until) {
            libav().av_frame_unref(f);
            return Failed::nothing;
        }
        r.taken_again = false;
    }
    if (time < r.last_time)
        time = r.last_time;  // a timestamp that goes back keeps its place
    if (r.frames_decoded == 0)
        r.first_time = time;
    ++r.frames_decoded;
    if (!r.clip.held->buf[0]) {
        libav().av_frame_move_ref(r.clip.held, f);
        r.scaled_is_held = false;
        r.held_time = time;
        r.last_time = time;
        return Failed::nothing;
    }
    const Failed fault = give_frames_before(r, time);
    libav().av_frame_unref(r.clip.held);
    libav().av_frame_move_ref(r.clip.held, f);
    r.scaled_is_held = false;
    r.held_time = time;
    r.last_time = time;
    return fault;
}

}  // namespace kiromap::clips
