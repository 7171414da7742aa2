#include "kiromap/clips/clip_container.h"

#include "kiromap/clips/clip_decoding.h"
#include "system/system.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kiromap::clips {

namespace {

// The containers taken for a clip, by libavformat's names: those that hold
// their pictures themselves. A manifest or a playlist (DASH, HLS, SDP,
// ffconcat) names other files and addresses, which a clip never reaches;
// a raw stream is no container. kiromap(1) lists the same.
constexpr const char *clip_formats = "mov,matroska,avi,mpegts,mpeg,ivf,flv,ogg,asf,apng";

// Whatever a demuxer asks to open beyond the clip's own bytes (a segment,
// a file named inside, itself again) is refused, and counted for the
// harness that checks that none is asked for.
int refuse_open(AVFormatContext *format, AVIOContext **, const char *, int, AVDictionary **)
{
    ++*static_cast<int *>(format->opaque);
    return AVERROR(EPERM);
}

struct StreamSize {
    int width = 0;
    int height = 0;
};

// libavformat decodes a few pictures of each stream to learn what the
// container does not tell, with decoders of its own, before the picture's
// size can be checked here: they are held to the same largest picture.
// Gives the size each stream's header told before that.
std::vector<StreamSize> find_stream_info(AVFormatContext *format)
{
    std::vector<StreamSize> told(format->nb_streams);
    std::vector<AVDictionary *> options(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        told[i] = {format->streams[i]->codecpar->width, format->streams[i]->codecpar->height};
        libav().av_dict_set_int(&options[i], "max_pixels", largest_picture_pixels, 0);
    }
    libav().avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary *&o : options)
        libav().av_dict_free(&o);
    return told;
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
        if (is_moving_pictures(st) && libav().avcodec_find_decoder(st->codecpar->codec_id))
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
    if (libav().avformat_index_get_entries_count(st) == 0)
        return false;
    const std::int64_t first = libav().avformat_index_get_entry(st, 0)->pos;
    // avio_tell, which the header inlines as this call.
    const std::int64_t here = libav().avio_seek(format->pb, 0, SEEK_CUR);
    if (first < 0 || first >= here)
        return false;
    // Still in the buffer, it is read all the same.
    if (libav().avio_seek(format->pb, first, SEEK_SET) < 0)
        return true;
    libav().avio_seek(format->pb, here, SEEK_SET);
    return false;
}

// The container opened on the clip's bytes, from their start.
Failed open_container(Reading &r)
{
    Clip &c = r.clip;
    const VideoSource &source = *r.feed.source;
    const int buffer_size = 1 << 16;
    auto *buffer = static_cast<unsigned char *>(libav().av_malloc(buffer_size));
    if (!buffer)
        throw std::bad_alloc();
    c.io = libav().avio_alloc_context(buffer, buffer_size, 0, &r.feed, read_packet, nullptr, seek_packet);
    if (!c.io) {
        libav().av_free(buffer);
        throw std::bad_alloc();
    }
    c.io->seekable = r.feed.seekable || source.fd < 0 ? AVIO_SEEKABLE_NORMAL : 0;
    c.format = libav().avformat_alloc_context();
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
    libav().av_dict_set(&options, "format_whitelist", clip_formats, 0);
    libav().av_dict_set(&options, "protocol_whitelist", "", 0);
    const int opened = libav().avformat_open_input(&c.format, nullptr, nullptr, &options);
    libav().av_dict_free(&options);
    if (opened >= 0)
        return Failed::nothing;
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    libav().av_strerror(opened, reason, sizeof reason);
    keep_reason(r.read.failure, reason);
    return Failed::video_corrupt;  // a failed open let the context go
}

void close_container(Reading &r)
{
    Clip &c = r.clip;
    libav().avformat_close_input(&c.format);
    if (c.io)
        libav().av_freep(&c.io->buffer);
    libav().avio_context_free(&c.io);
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
    c.format->codec_whitelist = libav().av_strdup("");
    if (!c.format->codec_whitelist)
        throw std::bad_alloc();
    r.feed.looking = true;
    libav().avformat_find_stream_info(c.format, nullptr);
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

}  // namespace

bool is_clip_format(const AVInputFormat *format)
{
    return format && libav().av_match_list(format->name, clip_formats, ',') > 0;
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
    const std::vector<StreamSize> told = find_stream_info(c.format);
    const AVCodec *codec = nullptr;
    r.stream = libav().av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, chosen, -1, &codec, 0);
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
    c.packet = libav().av_packet_alloc();
    c.frame = libav().av_frame_alloc();
    c.held = libav().av_frame_alloc();
    c.grey = libav().av_frame_alloc();
    if (!c.packet || !c.frame || !c.held || !c.grey)
        throw std::bad_alloc();
    r.time_base = st->time_base;
    r.first_pts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    return Failed::nothing;
}

}  // namespace kiromap::clips
