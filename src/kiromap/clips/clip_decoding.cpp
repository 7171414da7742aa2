#include "kiromap/clips/clip_decoding.h"

#include "kiromap/clips/clip_pictures.h"
#include "kiromap/clips/clip_seek.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstddef>
#include <new>

namespace kiromap::clips {

namespace {

Failed receive_pictures(Reading &r)
{
    for (;;) {
        const int got = libav().avcodec_receive_frame(r.clip.decoder, r.clip.frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return Failed::nothing;
        if (got < 0) {
            // A picture refused its buffer is no broken picture.
            if (!r.decoding.refused())
                ++r.read.frames_skipped;
            continue;
        }
        const Failed fault = take_picture(r);
        if (fault != Failed::nothing || all_given(r))
            return fault;
    }
}

// The next packet to send: the one the seek found, one sent again to a
// decoder opened again, or the clip's next.
bool next_packet(Reading &r, bool &stream_broken)
{
    Clip &c = r.clip;
    if (r.packet_waiting) {
        r.packet_waiting = false;
        return true;
    }
    if (!c.resend.empty()) {
        libav().av_packet_move_ref(c.packet, c.resend.front());
        libav().av_packet_free(&c.resend.front());
        c.resend.pop_front();
        return true;
    }
    return read_packet_of_stream(r, stream_broken);
}

// The packets sent last, kept for a decoder opened again with fewer
// threads: each of its threads may have been refused a picture, so they
// reach back past the pictures in the threads and the reordering, to a key
// picture before those.
void keep_sent(Reading &r)
{
    Clip &c = r.clip;
    if (r.decoding.threads <= 1) {
        free_packets(c.sent);  // one thread: nothing is ever refused for the threads
        c.sent_bytes = 0;
        return;
    }
    AVPacket *kept = libav().av_packet_clone(c.packet);
    if (!kept)
        throw std::bad_alloc();
    c.sent.push_back(kept);
    c.sent_bytes += static_cast<std::size_t>(kept->size);
    const std::size_t wanted = 2 * static_cast<std::size_t>(r.decoding.threads) + 16;
    std::size_t before_key = 0;
    for (std::size_t i = 1; i + wanted <= c.sent.size(); ++i)
        if ((c.sent[i]->flags & AV_PKT_FLAG_KEY) != 0)
            before_key = i;
    // Held within bounds, even where no key picture comes.
    const std::size_t most_packets = 1024;
    const std::size_t most_bytes = std::size_t{64} << 20;
    while (!c.sent.empty() && (before_key > 0 || c.sent.size() > most_packets || c.sent_bytes > most_bytes)) {
        c.sent_bytes -= static_cast<std::size_t>(c.sent.front()->size);
        libav().av_packet_free(&c.sent.front());
        c.sent.pop_front();
        if (before_key > 0)
            --before_key;
    }
}

// The decoder opened again with threads for the picture it refused: the
// pictures it holds are taken first, then the packets kept are sent again.
Failed reopen_decoder(Reading &r)
{
    Clip &c = r.clip;
    libav().avcodec_send_packet(c.decoder, nullptr);
    const Failed fault = receive_pictures(r);
    if (fault != Failed::nothing || all_given(r))
        return fault;
    // Each time with fewer threads, as the size refused needed fewer.
    const Failed opened = open_decoder(r, r.decoding.width(), r.decoding.height());
    if (opened != Failed::nothing)
        return opened;
    r.taken_again = r.frames_decoded > 0;
    r.taken_until = r.last_time;
    // Those not sent again yet, when it happens while sending them again,
    // come after those sent.
    c.sent.insert(c.sent.end(), c.resend.begin(), c.resend.end());
    c.resend.clear();
    c.resend.swap(c.sent);
    c.sent_bytes = 0;
    return Failed::nothing;
}

// Decoding may cost this many pixels before the clip's time moves on (a
// key picture and the pictures reordered after it, at 8K), and this many
// more for each second of the clip decoded (8K at 64 pictures a second).
// Past them, the same pictures are decoded over and over (an edit list
// that repeats a key picture) for a time that does not pass.
constexpr long long pixels_decoded_at_once = 1LL << 29;
constexpr long long pixels_decoded_a_second = 1LL << 32;

bool decoded_too_much(const Reading &r)
{
    // Capped where no clip is read anyway, so that the product holds.
    const long long covered = r.frames_decoded > 0 ? std::min(r.last_time - r.first_time, 1LL << 36) : 0;
    const long long allowed = pixels_decoded_at_once + covered / 1000 * (pixels_decoded_a_second / 1000);
    return r.decoding.pixels > allowed;
}

}  // namespace

Failed open_decoder(Reading &r, int width, int height)
{
    Clip &c = r.clip;
    libav().avcodec_free_context(&c.decoder);
    const AVStream *st = c.format->streams[r.stream];
    c.decoder = libav().avcodec_alloc_context3(r.codec);
    if (!c.decoder)
        throw std::bad_alloc();
    if (libav().avcodec_parameters_to_context(c.decoder, st->codecpar) < 0)
        return Failed::video_corrupt;
    c.decoder->max_pixels = largest_picture_pixels;
    r.decoding.threads = decoder_threads(width, height);
    r.decoding.needs_fewer_threads = false;
    c.decoder->thread_count = r.decoding.threads;
    c.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    c.decoder->pkt_timebase = st->time_base;
    c.decoder->opaque = &r.decoding;
    c.decoder->get_buffer2 = get_picture_buffer;
    if (libav().avcodec_open2(c.decoder, r.codec, nullptr) < 0)
        return Failed::video_codec_unknown;
    return Failed::nothing;
}

Failed decode_clip(Reading &r)
{
    Clip &c = r.clip;
    bool stream_broken = false;
    bool drained = false;
    while (!all_given(r)) {
        if (r.decoding.too_large) {
            r.read.width = r.decoding.width();
            r.read.height = r.decoding.height();
            return Failed::video_too_large;
        }
        if (r.decoding.needs_fewer_threads) {
            const Failed fault = reopen_decoder(r);
            if (fault != Failed::nothing)
                return fault;
            drained = false;
            continue;
        }
        if (decoded_too_much(r))
            return Failed::video_decodes_too_much;
        if (drained)
            break;
        if (!next_packet(r, stream_broken)) {
            // The clip's end: the pictures the decoder still holds.
            libav().avcodec_send_packet(c.decoder, nullptr);
            const Failed fault = receive_pictures(r);
            if (fault != Failed::nothing)
                return fault;
            drained = true;
            continue;
        }
        keep_sent(r);
        const int sent = libav().avcodec_send_packet(c.decoder, c.packet);
        libav().av_packet_unref(c.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            if (!r.decoding.refused())
                ++r.read.frames_skipped;
            continue;
        }
        const Failed fault = receive_pictures(r);
        if (fault != Failed::nothing)
            return fault;
    }
    if (r.frames_decoded == 0)
        return r.read.frames_skipped > 0 || stream_broken ? Failed::video_corrupt : Failed::video_empty;
    if (all_given(r))
        return Failed::nothing;
    // The clip's end: the last picture stands for its own time.
    const long long end = r.last_time + r.frame_step;
    if (r.moments.next == 0 && r.moments.moment(0) >= end)
        return r.moments.start > 0 ? Failed::video_cut_past_end : Failed::video_empty;
    if (stream_broken)
        return Failed::video_corrupt;
    // A clip that stops well short of the length it gives was cut short.
    if (r.planned > 0 && r.clip.format->streams[r.stream]->duration != AV_NOPTS_VALUE) {
        const long long wanted_end = r.moments.moment(r.planned - 1);
        if (wanted_end - end > 2 * r.frame_step && wanted_end - end > microseconds / 4)
            return Failed::video_corrupt;
    }
    // The last picture stands until its own time is over; a length that
    // the container gives within a picture's time of that end is the same
    // end, rounded as the container keeps its times. A length told shorter
    // than the first moment is not believed: a picture was met there.
    const long long distance = r.planned_end > end ? r.planned_end - end : end - r.planned_end;
    const bool told_end = r.planned_end > r.moments.moment(0) && distance <= r.frame_step;
    return give_frames_before(r, told_end ? r.planned_end : end);
}

}  // namespace kiromap::clips
