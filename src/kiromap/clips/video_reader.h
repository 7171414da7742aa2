// Video clips as grey frames at the map's size, one for each moment of the
// cut at the pace asked for: the picture shown at that moment. Each frame is
// brought down to the map's size while it is decoded, so that what is kept
// stays small whatever the clip's resolution; the clip itself streams from
// its descriptor (or from memory, for a harness) and is never held whole.
//
// The build without the video libraries reads no clip: it still tells one
// by its first bytes, so that it can say so (video_not_read).
#pragma once

#include "kiromap/depth/grid.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/input/input.h"
#include "results/outcome.h"

#include <cstddef>
#include <functional>

namespace kiromap {

// The most frames a second taken: past the pace a clip is usually made at,
// a frame would only repeat the one before.
inline constexpr int largest_video_pace = 30;

// A clip's picture of more than this each way is refused before it is
// decoded: the decoder keeps its reference pictures at full size.
inline constexpr int largest_video_side = 8192;

// The part of the clip to take, in microseconds of the clip's own time
// (its first picture at 0), and the frames a second taken from it.
struct VideoCut {
    long long start = 0;
    long long duration = -1;  // -1: to the clip's end
    int pace = 10;
};

// Where the clip's bytes come from: a descriptor whose first bytes were read
// already (head), or bytes in memory.
struct VideoSource {
    int fd = -1;
    const Bytes *head = nullptr;
    const unsigned char *memory = nullptr;
    std::size_t memory_size = 0;
};

struct VideoRead {
    Failure failure;  // what stopped the reading, with FFmpeg's own words where it gave some
    int width = 0;    // the clip's picture, once its header was read
    int height = 0;
    long long frames_wanted = 0;  // for video_too_long: the frames the cut would give
    int frames_skipped = 0;       // corrupt pictures skipped on the way
    int opens_refused = 0;        // other files or addresses the clip asked to open, each refused
};

// What the reading asks of its caller: the map's size for the clip's picture
// (its width and height as shown), each frame at that size (anything but
// Failed::nothing stops the reading), and how far it has come (total 0 while
// the number of frames is not known).
struct VideoCalls {
    std::function<CellSize(int width, int height)> size;
    std::function<Failed(const Grid &grey)> frame;
    std::function<void(int done, int total)> progress;
};

// Whether the first bytes of an input (which no picture format claimed)
// are those of a video clip.
bool looks_like_video(const Bytes &head);

// The clip's frames. At most max_frames are given: a cut that would give
// more is video_too_long, before anything is decoded where the clip tells
// its length, otherwise once the bound is passed. No video stream is
// video_no_stream, a codec that the libraries do not decode
// video_codec_unknown, a clip that cannot be read or ends before its length
// video_corrupt, one from a pipe whose pictures come before its index (an
// MP4 whose index is at its end) video_needs_file, a start at or past its
// end video_cut_past_end, a stream with no picture at all video_empty, a
// picture past largest_video_side (told or decoded) video_too_large, and
// one whose pictures cost far more to decode than the time they cover
// video_decodes_too_much.
VideoRead read_video(const VideoSource &source, const VideoCut &cut, int max_frames, const VideoCalls &calls);

}  // namespace kiromap
