// Clips through FFmpeg's libraries: libavformat takes the container apart,
// libavcodec decodes the pictures, libswscale brings each picture taken
// straight to the map's size in grey. The bytes reach libavformat through
// callbacks of our own, never through a name it would open itself, so that
// a name is only ever a file.
#include "kiromap/clips/video_reader.h"

#include "system/system.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace kiromap {

namespace {

// Each of the decoder's threads holds pictures of the clip's full size:
// their number follows the machine's cores for an ordinary clip, and falls
// for a large one so that the pictures they hold stay within this.
constexpr long long decoder_threads_memory = 256LL << 20;
constexpr int most_decoder_threads = 16;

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
    const int cores = av_cpu_count();
    if (threads > cores)
        threads = cores;
    if (threads > most_decoder_threads)
        threads = most_decoder_threads;
    return threads < 1 ? 1 : static_cast<int>(threads);
}

constexpr long long microseconds = 1000000;
constexpr AVRational microsecond_base = {1, 1000000};

// A clip's times come from its bytes. Each is held within some 35 years,
// so that the sums and products of times below cannot overflow; a clip
// that tells a longer time is refused as too long anyway.
constexpr long long longest_time = 1LL << 50;

long long time_held(long long t)
{
    return t < -longest_time ? -longest_time : t > longest_time ? longest_time : t;
}

long long microseconds_of(std::int64_t t, AVRational base)
{
    return time_held(av_rescale_q(t, base, microsecond_base));
}

// a - b in the stream's own units, held where the difference overflows.
std::int64_t ticks_between(std::int64_t a, std::int64_t b)
{
    std::int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d))
        return a < b ? INT64_MIN : INT64_MAX;
    return d;
}

// What a pipe's bytes are kept of, at most, while its header is read and
// its streams are first looked into, to be read again: more than
// libavformat reads then of an ordinary clip (some 5 MB of its packets).
// A first look that reads further sees the clip end there; a header that
// does (an MP4 whose index is at its end) is read on, nothing kept.
constexpr std::size_t most_kept = std::size_t{16} << 20;

// The bytes as libavformat reads them.
struct Feed {
    const VideoSource *source;
    std::size_t at = 0;        // in memory, or in the head and what was kept, not yet served
    bool seekable = false;     // a file, which is read from its start again
    bool keeping = false;      // a pipe's bytes read are kept, to be read again
    bool looking = false;      // the first look into the streams
    bool kept_whole = true;    // all of the pipe read so far is kept
    Bytes kept;
};

std::size_t copy_out(const unsigned char *bytes, std::size_t left, std::uint8_t *buffer, std::size_t wanted)
{
    const std::size_t n = left < wanted ? left : wanted;
    if (n > 0)
        std::memcpy(buffer, bytes, n);
    return n;
}

int read_packet(void *opaque, std::uint8_t *buffer, int size)
{
    Feed &f = *static_cast<Feed *>(opaque);
    const VideoSource &s = *f.source;
    std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (s.fd < 0) {
        const std::size_t n = copy_out(s.memory + f.at, s.memory_size - f.at, buffer, wanted);
        f.at += n;
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    const bool pipe = !f.seekable;
    if (pipe) {
        const std::size_t head = s.head ? s.head->size() : 0;
        std::size_t n = 0;
        if (f.at < head)
            n = copy_out(s.head->data() + f.at, head - f.at, buffer, wanted);
        else if (f.at - head < f.kept.size())
            n = copy_out(f.kept.data() + (f.at - head), f.kept.size() - (f.at - head), buffer, wanted);
        if (n > 0) {
            f.at += n;
            return static_cast<int>(n);
        }
        // A pipe is never read back: what was kept, once read again, goes.
        if (!f.keeping && !f.kept.empty())
            Bytes().swap(f.kept);
        if (f.keeping && f.kept.size() >= most_kept) {
            if (f.looking)
                return AVERROR_EOF;
            f.keeping = false;
            f.kept_whole = false;
            Bytes().swap(f.kept);
        }
        if (f.keeping)
            wanted = std::min(wanted, most_kept - f.kept.size());
    }
    for (;;) {
        const long n = read_descriptor(s.fd, buffer, wanted);
        if (n == descriptor_interrupted)
            continue;
        if (n < 0)
            return AVERROR(EIO);
        if (n == 0)
            return AVERROR_EOF;
        if (pipe && f.keeping) {
            f.kept.insert(f.kept.end(), buffer, buffer + n);
            f.at += static_cast<std::size_t>(n);
        }
        return static_cast<int>(n);
    }
}

std::int64_t seek_packet(void *opaque, std::int64_t offset, int whence)
{
    Feed &f = *static_cast<Feed *>(opaque);
    const VideoSource &s = *f.source;
    const int from = whence & ~AVSEEK_FORCE;
    if (s.fd >= 0) {
        if (!f.seekable)
            return -1;
        if (from == AVSEEK_SIZE)
            return file_size(s.fd);
        return seek_descriptor(s.fd, offset, from == SEEK_SET ? 0 : from == SEEK_CUR ? 1 : 2);
    }
    const long long total = static_cast<long long>(s.memory_size);
    long long place = -1;
    if (from == AVSEEK_SIZE)
        return total;
    if (from == SEEK_SET)
        place = offset;
    else if (from == SEEK_CUR)
        place = static_cast<long long>(f.at) + offset;
    else if (from == SEEK_END)
        place = total + offset;
    if (place < 0 || place > total)
        return -1;
    f.at = static_cast<std::size_t>(place);
    return place;
}

// The containers taken for a clip, by libavformat's names: those that hold
// their pictures themselves. A manifest or a playlist (DASH, HLS, SDP,
// ffconcat) names other files and addresses, which a clip never reaches;
// a raw stream is no container. kiromap(1) lists the same.
constexpr const char *clip_formats = "mov,matroska,avi,mpegts,mpeg,ivf,flv,ogg,asf,apng";

bool is_clip_format(const AVInputFormat *format)
{
    return format && av_match_list(format->name, clip_formats, ',') > 0;
}

// Whatever a demuxer asks to open beyond the clip's own bytes (a segment,
// a file named inside, itself again) is refused, and counted for the
// harness that checks that none is asked for.
int refuse_open(AVFormatContext *format, AVIOContext **, const char *, int, AVDictionary **)
{
    ++*static_cast<int *>(format->opaque);
    return AVERROR(EPERM);
}

// What the decoder's threads tell of the pictures they are about to make,
// from the buffers they ask for: read between packets.
struct Decoding {
    int threads = 1;  // the threads the decoder was opened with
    // Every picture decoded, shown or not (an edit list can have one
    // decoded many times and never shown).
    std::atomic<long long> pixels{0};
    // A picture refused its buffer: larger than any read, or too large for
    // the decoder's threads to hold one each.
    // Its size, both sides in one, as the threads may each refuse one.
    std::atomic<bool> too_large{false};
    std::atomic<bool> needs_fewer_threads{false};
    std::atomic<std::uint64_t> size{0};
    bool refused() const { return too_large || needs_fewer_threads; }
    int width() const { return static_cast<int>(size >> 32); }
    int height() const { return static_cast<int>(size & 0xffffffffU); }
};

// The decoder's threads were chosen for the picture size met first; a clip
// can change its size midway, and each thread would hold pictures of the
// new one. A picture past what the threads may hold is refused here, before
// it is allocated, and the decoder opened again for it (decode_clip).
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
    return avcodec_default_get_buffer2(decoder, frame, flags);
}

void free_packets(std::deque<AVPacket *> &packets)
{
    for (AVPacket *&p : packets)
        av_packet_free(&p);
    packets.clear();
}

// Everything the reading holds of the libraries, let go in one place.
struct Clip {
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *decoder = nullptr;
    SwsContext *scaler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    AVFrame *held = nullptr;  // the picture shown until the next one's time
    AVFrame *grey = nullptr;  // the held picture scaled, in the library's own padded rows
    std::deque<AVPacket *> sent;    // the last packets sent, for a decoder opened again
    std::size_t sent_bytes = 0;
    std::deque<AVPacket *> resend;  // those to send again to it
    ~Clip()
    {
        free_packets(resend);
        free_packets(sent);
        av_frame_free(&grey);
        av_frame_free(&held);
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// The cut's moments, one a frame: start + k / pace.
struct Moments {
    long long start = 0;
    int pace = 10;
    long long next = 0;   // the frame to give next
    long long limit = 0;  // the frames to give at most (or the bound plus one)
    long long moment(long long k) const { return start + k * microseconds / pace; }
};

struct Reading {
    Decoding decoding;  // before the clip, whose decoder's threads tell it
    Clip clip;
    Feed feed;
    VideoRead read;
    const VideoCalls *calls = nullptr;
    int max_frames = 0;
    long long planned = 0;  // the frames the clip's length gives, 0 when it tells none
    long long planned_end = -1;  // where the clip's length (or the cut) ends
    Moments moments;
    int stream = -1;
    AVRational time_base = {1, 1};
    long long first_pts = 0;
    CellSize cells = {0, 0};
    Grid scaled;            // the held picture at the map's size
    bool scaled_is_held = false;
    long long held_time = -1;
    long long last_time = -1;
    long long frame_step = 0;  // the clip's own time between pictures
    int frames_decoded = 0;
    long long first_time = 0;  // the first picture's, once decoded
    const AVCodec *codec = nullptr;
    bool packet_waiting = false;  // the packet found by the seek, not sent yet
    // A decoder opened again decodes some pictures taken already: those up
    // to this time are not taken twice.
    bool taken_again = false;
    long long taken_until = 0;
};

Failed scale_held(Reading &r)
{
    if (r.scaled_is_held)
        return Failed::nothing;
    AVFrame *f = r.clip.held;
    r.clip.scaler = sws_getCachedContext(r.clip.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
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
        av_frame_unref(grey);
        grey->format = AV_PIX_FMT_GRAY8;
        grey->width = r.cells.width;
        grey->height = r.cells.rows;
        if (av_frame_get_buffer(grey, 0) < 0)
            throw std::bad_alloc();
    }
    if (sws_scale(r.clip.scaler, f->data, f->linesize, 0, f->height, grey->data, grey->linesize) != r.cells.rows)
        return Failed::video_corrupt;
    r.scaled = Grid(r.cells.width, r.cells.rows, 0);
    for (int y = 0; y < r.cells.rows; ++y)
        std::memcpy(r.scaled.cells.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.cells.width),
                    grey->data[0] + static_cast<std::ptrdiff_t>(y) * grey->linesize[0],
                    static_cast<std::size_t>(r.cells.width));
    r.scaled_is_held = true;
    return Failed::nothing;
}

// The frames whose moments come before `until` show the held picture.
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

bool all_given(const Reading &r)
{
    return r.moments.next >= r.moments.limit;
}

// A picture decoded: the moments before it show the one held so far (or
// this one, when it is the first), then it is held.
Failed take_picture(Reading &r)
{
    AVFrame *f = r.clip.frame;
    if ((f->flags & AV_FRAME_FLAG_CORRUPT) != 0 || f->decode_error_flags != 0 || f->width <= 0 || f->height <= 0) {
        ++r.read.frames_skipped;
        av_frame_unref(f);
        return Failed::nothing;
    }
    // The header's size was checked; a picture can grow past it.
    if (f->width > largest_video_side || f->height > largest_video_side) {
        r.read.width = f->width;
        r.read.height = f->height;
        av_frame_unref(f);
        return Failed::video_too_large;
    }
    const long long pts = f->best_effort_timestamp;
    long long time = pts == AV_NOPTS_VALUE ? time_held(r.last_time + r.frame_step)
                                           : microseconds_of(ticks_between(pts, r.first_pts), r.time_base);
    if (r.taken_again) {
        if (time <= r.taken_until) {
            av_frame_unref(f);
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
        av_frame_move_ref(r.clip.held, f);
        r.scaled_is_held = false;
        r.held_time = time;
        r.last_time = time;
        return Failed::nothing;
    }
    const Failed fault = give_frames_before(r, time);
    av_frame_unref(r.clip.held);
    av_frame_move_ref(r.clip.held, f);
    r.scaled_is_held = false;
    r.held_time = time;
    r.last_time = time;
    return fault;
}

Failed receive_pictures(Reading &r)
{
    for (;;) {
        const int got = avcodec_receive_frame(r.clip.decoder, r.clip.frame);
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

// The most pixels a picture that any decoder here makes may have, so that
// no picture is larger than the largest side allows, wherever the decoder
// learns its size (the header, a size changed midway).
constexpr long long largest_picture_pixels = static_cast<long long>(largest_video_side) * largest_video_side;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// libavformat decodes a few pictures of each stream to learn what the
// container does not tell, with decoders of its own, before the picture's
// size can be checked here: they are held to the same largest picture.
// Gives the size each stream's header told before that.
std::vector<PictureSize> find_stream_info(AVFormatContext *format)
{
    std::vector<PictureSize> told(format->nb_streams);
    std::vector<AVDictionary *> options(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        told[i] = {format->streams[i]->codecpar->width, format->streams[i]->codecpar->height};
        av_dict_set_int(&options[i], "max_pixels", largest_picture_pixels, 0);
    }
    avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary *&o : options)
        av_dict_free(&o);
    return told;
}

// The decoder of the clip's stream (opened again, for a picture size met
// midway), with threads for pictures of this size.
Failed open_decoder(Reading &r, int width, int height)
{
    Clip &c = r.clip;
    avcodec_free_context(&c.decoder);
    const AVStream *st = c.format->streams[r.stream];
    c.decoder = avcodec_alloc_context3(r.codec);
    if (!c.decoder)
        throw std::bad_alloc();
    if (avcodec_parameters_to_context(c.decoder, st->codecpar) < 0)
        return Failed::video_corrupt;
    c.decoder->max_pixels = largest_picture_pixels;
    r.decoding.threads = decoder_threads(width, height);
    r.decoding.needs_fewer_threads = false;
    c.decoder->thread_count = r.decoding.threads;
    c.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    c.decoder->pkt_timebase = st->time_base;
    c.decoder->opaque = &r.decoding;
    c.decoder->get_buffer2 = get_picture_buffer;
    if (avcodec_open2(c.decoder, r.codec, nullptr) < 0)
        return Failed::video_codec_unknown;
    return Failed::nothing;
}

// A stream of moving pictures: video, and not a cover's still picture.
bool is_moving_pictures(const AVStream *st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

// The video stream to read: the first of moving pictures that the
// libraries decode. -1 when there is none (yet).
int stream_to_read(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *st = format->streams[i];
        if (is_moving_pictures(st) && avcodec_find_decoder(st->codecpar->codec_id))
            return static_cast<int>(i);
    }
    return -1;
}

// libavformat looks into the streams by decoding a few pictures of each
// with a decoder of its own: the stream read is chosen before, and the
// others discarded, so that a clip of many streams costs what one does.
// No stream is added past it (the streams before it, which a container may
// add as it goes, are of no picture).
void keep_only(AVFormatContext *format, int stream)
{
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    format->max_streams = std::max(static_cast<int>(format->nb_streams), stream + 1);
}

// Whether the stream's first picture lies before where the header left the
// input, out of reach on a pipe: an MP4 whose index is at its end has been
// read past its pictures to find it.
bool pictures_passed(AVFormatContext *format, int stream)
{
    AVStream *st = format->streams[stream];
    if (avformat_index_get_entries_count(st) == 0)
        return false;
    const std::int64_t first = avformat_index_get_entry(st, 0)->pos;
    const std::int64_t here = avio_tell(format->pb);
    if (first < 0 || first >= here)
        return false;
    // Still in the buffer, it is read all the same.
    if (avio_seek(format->pb, first, SEEK_SET) < 0)
        return true;
    avio_seek(format->pb, here, SEEK_SET);
    return false;
}

// The container opened on the clip's bytes, from their start.
Failed open_container(Reading &r)
{
    Clip &c = r.clip;
    const VideoSource &source = *r.feed.source;
    const int buffer_size = 1 << 16;
    auto *buffer = static_cast<unsigned char *>(av_malloc(buffer_size));
    if (!buffer)
        throw std::bad_alloc();
    c.io = avio_alloc_context(buffer, buffer_size, 0, &r.feed, read_packet, nullptr, seek_packet);
    if (!c.io) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    c.io->seekable = r.feed.seekable || source.fd < 0 ? AVIO_SEEKABLE_NORMAL : 0;
    c.format = avformat_alloc_context();
    if (!c.format)
        throw std::bad_alloc();
    c.format->pb = c.io;
    c.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The clip is the bytes above and nothing else: no demuxer but those
    // of the list, no nested open, and no protocol (an empty list allows
    // none) for what would open one without asking.
    c.format->opaque = &r.read.opens_refused;
    c.format->io_open = refuse_open;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", clip_formats, 0);
    av_dict_set(&options, "protocol_whitelist", "", 0);
    const int opened = avformat_open_input(&c.format, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (opened >= 0)
        return Failed::nothing;
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(opened, reason, sizeof reason);
    keep_reason(r.read.failure, reason);
    return Failed::video_corrupt;  // a failed open let the context go
}

void close_container(Reading &r)
{
    Clip &c = r.clip;
    avformat_close_input(&c.format);
    if (c.io)
        av_freep(&c.io->buffer);
    avio_context_free(&c.io);
}

// Where the header tells no stream to read (a TS whose streams' kinds only
// their packets tell, a container that adds its streams as it goes), the
// streams are looked into once with no decoder at all (none is on the
// list) to choose it, and the clip opened again from its start: a pipe's
// bytes read meanwhile were kept for that.
Failed choose_by_looking(Reading &r, int &chosen)
{
    Clip &c = r.clip;
    const VideoSource &source = *r.feed.source;
    if (!r.feed.kept_whole)
        return Failed::video_corrupt;  // a header past what a pipe keeps, which tells no stream
    c.format->codec_whitelist = av_strdup("");
    if (!c.format->codec_whitelist)
        throw std::bad_alloc();
    r.feed.looking = true;
    avformat_find_stream_info(c.format, nullptr);
    r.feed.looking = false;
    chosen = stream_to_read(c.format);
    if (chosen < 0) {
        for (unsigned i = 0; i < c.format->nb_streams; ++i) {
            if (is_moving_pictures(c.format->streams[i]))
                return Failed::video_codec_unknown;
        }
        return Failed::video_no_stream;
    }
    close_container(r);
    r.feed.at = 0;
    r.feed.keeping = false;
    if (source.fd >= 0 && r.feed.seekable && seek_descriptor(source.fd, 0, 0) != 0)
        return Failed::video_corrupt;
    return open_container(r);
}

Failed open_clip(Reading &r, const VideoSource &source)
{
    Clip &c = r.clip;
    r.feed.source = &source;
    if (source.fd >= 0)
        r.feed.seekable = seek_descriptor(source.fd, 0, 0) == 0;
    r.feed.keeping = source.fd >= 0 && !r.feed.seekable;
    Failed fault = open_container(r);
    if (fault != Failed::nothing)
        return fault;
    int chosen = stream_to_read(c.format);
    if (chosen >= 0) {
        r.feed.keeping = false;
        r.feed.kept = Bytes();
        if (source.fd >= 0 && !r.feed.seekable && pictures_passed(c.format, chosen))
            return Failed::video_needs_file;
    } else {
        fault = choose_by_looking(r, chosen);
        if (fault != Failed::nothing)
            return fault;
    }
    keep_only(c.format, chosen);
    // As players do, a clip whose streams could not all be looked into is
    // read all the same: what its video stream lacks shows below.
    const std::vector<PictureSize> told = find_stream_info(c.format);
    const AVCodec *codec = nullptr;
    r.stream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, chosen, -1, &codec, 0);
    if (r.stream == AVERROR_STREAM_NOT_FOUND)
        return Failed::video_no_stream;
    if (r.stream < 0 || !codec)
        return Failed::video_codec_unknown;
    const AVStream *st = c.format->streams[r.stream];
    const AVCodecParameters *par = st->codecpar;
    r.read.width = par->width;
    r.read.height = par->height;
    // A picture too large for the decoders leaves the size unlearned; the
    // header's size tells why.
    if ((par->width <= 0 || par->height <= 0) && static_cast<std::size_t>(r.stream) < told.size()) {
        r.read.width = told[static_cast<std::size_t>(r.stream)].width;
        r.read.height = told[static_cast<std::size_t>(r.stream)].height;
    }
    if (r.read.width > largest_video_side || r.read.height > largest_video_side)
        return Failed::video_too_large;
    // A stream whose picture size was never learned has no picture.
    if (par->width <= 0 || par->height <= 0)
        return Failed::video_empty;
    r.codec = codec;
    const Failed opened = open_decoder(r, par->width, par->height);
    if (opened != Failed::nothing)
        return opened;
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    c.held = av_frame_alloc();
    c.grey = av_frame_alloc();
    if (!c.packet || !c.frame || !c.held || !c.grey)
        throw std::bad_alloc();
    r.time_base = st->time_base;
    r.first_pts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    return Failed::nothing;
}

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

long long frames_between(long long start, long long end, int pace)
{
    // The moments start + k / pace before the end.
    const long long span = end - start;
    return span <= 0 ? 0 : (span * pace + microseconds - 1) / microseconds;
}

// How many frames the cut gives, when the clip or the cut tells.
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

// The first packet of the clip's stream from where the clip was left.
// False at the clip's end, or where it cannot be read on.
bool read_packet_of_stream(Reading &r, bool &stream_broken)
{
    for (;;) {
        const int got = av_read_frame(r.clip.format, r.clip.packet);
        if (got < 0) {
            stream_broken = stream_broken || got != AVERROR_EOF;
            return false;
        }
        if (r.clip.packet->stream_index == r.stream)
            return true;
        av_packet_unref(r.clip.packet);
    }
}

// From the last key picture at or before the start. A container without
// an index (a TS) seeks by searching its bytes for a time, and can land
// past the key picture that the pictures there need, where they would all
// be lost: the first packet found must be a key picture's at or before the
// start, or the seek goes back further, twice as far each time. A clip
// that cannot seek (standard input) is decoded from its first picture, the
// same pictures shown.
void seek_to_start(Reading &r)
{
    if (r.moments.start <= 0 || (r.clip.io->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return;
    bool stream_broken = false;
    long long back = 0;
    while (back < r.moments.start) {
        std::int64_t target = 0;
        if (__builtin_add_overflow(r.first_pts,
                                   av_rescale_q(r.moments.start - back, microsecond_base, r.time_base), &target))
            return;  // a start that the stream's own times cannot hold: decoded from the first picture
        if (avformat_seek_file(r.clip.format, r.stream, INT64_MIN, target, target, 0) < 0) {
            if (back == 0)
                return;  // nothing read yet: from the first picture
            break;
        }
        avcodec_flush_buffers(r.clip.decoder);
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
        av_packet_unref(r.clip.packet);
        back = back == 0 ? microseconds : 2 * back;
    }
    // From the first picture, as where nothing was sought.
    if (avformat_seek_file(r.clip.format, r.stream, INT64_MIN, r.first_pts, r.first_pts, 0) < 0)
        av_seek_frame(r.clip.format, -1, 0, AVSEEK_FLAG_BYTE);
    avcodec_flush_buffers(r.clip.decoder);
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
        av_packet_move_ref(c.packet, c.resend.front());
        av_packet_free(&c.resend.front());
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
    AVPacket *kept = av_packet_clone(c.packet);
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
        av_packet_free(&c.sent.front());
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
    avcodec_send_packet(c.decoder, nullptr);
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
            avcodec_send_packet(c.decoder, nullptr);
            const Failed fault = receive_pictures(r);
            if (fault != Failed::nothing)
                return fault;
            drained = true;
            continue;
        }
        keep_sent(r);
        const int sent = avcodec_send_packet(c.decoder, c.packet);
        av_packet_unref(c.packet);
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

}  // namespace

bool looks_like_video(const Bytes &head)
{
    if (head.empty())
        return false;
    // The probe looks at no more than this of the head.
    const std::size_t looked_at = std::min(head.size(), std::size_t{1} << 20);
    std::vector<unsigned char> padded(looked_at + AVPROBE_PADDING_SIZE, 0);
    std::copy(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(looked_at), padded.begin());
    AVProbeData probe = {};
    probe.filename = "";
    probe.buf = padded.data();
    probe.buf_size = static_cast<int>(looked_at);
    int score = 0;
    const AVInputFormat *format = av_probe_input_format3(&probe, 1, &score);
    // A guess (the bytes of a text, a raw stream) is not taken: only a
    // container of the list that knows itself. The reading takes the same.
    return format && score > AVPROBE_SCORE_RETRY && is_clip_format(format);
}

VideoRead read_video(const VideoSource &source, const VideoCut &cut, int max_frames, const VideoCalls &calls)
{
    av_log_set_level(AV_LOG_QUIET);
    Reading r;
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
        shown_width = av_rescale(shown_width, aspect.num, aspect.den);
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
