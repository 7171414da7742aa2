// The clip's bytes as libavformat reads them, through callbacks of our own:
// from memory, from a file (read from its start again where the streams
// must be looked into first), or from a pipe, whose first bytes are kept to
// be read again.
#pragma once

#include "kiromap/clips/video_reader.h"
#include "kiromap/input/input.h"

#include <cstddef>
#include <cstdint>

namespace kiromap::clips {

// What a pipe's bytes are kept of, at most, while its header is read and
// its streams are first looked into, to be read again: more than
// libavformat reads then of an ordinary clip (some 5 MB of its packets).
// A first look that reads further sees the clip end there; a header that
// does (an MP4 whose index is at its end) is read on, nothing kept.
inline constexpr std::size_t most_kept = std::size_t{16} << 20;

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

// libavformat's reading and seeking, given a Feed as their opaque.
int read_packet(void *opaque, std::uint8_t *buffer, int size);
std::int64_t seek_packet(void *opaque, std::int64_t offset, int whence);

}  // namespace kiromap::clips
