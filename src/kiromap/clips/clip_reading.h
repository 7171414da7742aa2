// What one reading of a clip holds: the libraries' contexts, let go in one
// place, the moments of the cut, and where the reading has come to.
#pragma once

#include "kiromap/clips/clip_feed.h"
#include "kiromap/clips/clip_times.h"
#include "kiromap/clips/decoder_threads.h"
#include "kiromap/clips/video_reader.h"
#include "kiromap/depth/grid.h"
#include "kiromap/depth/map_size.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstddef>
#include <deque>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

namespace kiromap::clips {

// Lets the packets go, and empties the list.
void free_packets(std::deque<AVPacket *> &packets);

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
    ~Clip();
};

// The cut's moments, one a frame: start + k / pace.
struct Moments {
    long long start = 0;
    int pace = 10;
    long long next = 0;   // the frame to give next
    long long limit = 0;  // the frames to give at most (or the bound plus one)
    long long moment(long long k) const { return start + k * microseconds / pace; }
};

// One reading of a clip, from its opening to its last frame.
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

// Every frame the cut asks for was given.
inline bool all_given(const Reading &r)
{
    return r.moments.next >= r.moments.limit;
}

}  // namespace kiromap::clips
