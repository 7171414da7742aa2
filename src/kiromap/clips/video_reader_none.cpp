// The build without FFmpeg's libraries (kiromap.exe, whose cross-build has
// no package of them): a clip is told by the first bytes of the common
// containers, so that the user hears that this build reads no video rather
// than that the file is no picture.
#include "kiromap/clips/video_reader.h"

#include <cstring>

namespace kiromap {

namespace {

bool has_at(const Bytes &b, std::size_t at, const char *bytes, std::size_t n)
{
    return b.size() >= at + n && std::memcmp(b.data() + at, bytes, n) == 0;
}

}  // namespace

bool looks_like_video(const Bytes &head)
{
    // MP4 and MOV (an "ftyp" box first), Matroska and WebM (EBML), AVI.
    return has_at(head, 4, "ftyp", 4) || has_at(head, 0, "\x1A\x45\xDF\xA3", 4) ||
           (has_at(head, 0, "RIFF", 4) && has_at(head, 8, "AVI ", 4));
}

VideoRead read_video(const VideoSource &, const VideoCut &, int, const VideoCalls &)
{
    VideoRead read;
    read.failure.what = Failed::video_not_read;
    return read;
}

}  // namespace kiromap
