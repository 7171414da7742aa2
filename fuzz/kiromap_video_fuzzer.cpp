// kiromap's video reader on arbitrary bytes, from memory through its own
// I/O callbacks: whatever the clip, the reader gives no more frames than
// its bound, each of the size it asked for, and stops within it. The first
// byte picks the cut (its start, its length and its pace), the rest is the
// clip; the probe looks at it first, as kiromap's run does. The clip is
// its bytes and nothing else: the reader's io_open counts every other file
// or address that a demuxer asks for through it (a manifest's, a
// playlist's), and no demuxer taken asks for one; the process itself opens
// no file and no socket while the clip is read, seen where the libraries
// make them (libavutil's and libavcodec's open64, libavformat's socket), so
// that a demuxer that opens without asking the io_open is seen too.
#include "harness.h"

#include "kiromap/clips/video_reader.h"
#include "kiromap/depth/map_size.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdint>

using namespace kiromap;

namespace {

bool watching = false;
int opens_seen = 0;

template <typename Call>
Call real(const char *name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The executable's own definitions come first for the shared libraries;
// each is counted while the clip is read, then passed on to the C library.
extern "C" int open64(const char *path, int flags, ...)
{
    unsigned mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list more;
        va_start(more, flags);
        mode = va_arg(more, unsigned);
        va_end(more);
    }
    if (watching)
        ++opens_seen;
    static const auto open_file = real<int (*)(const char *, int, ...)>("open64");
    return open_file(path, flags, mode);
}

extern "C" int socket(int domain, int type, int protocol) noexcept
{
    if (watching)
        ++opens_seen;
    static const auto open_socket = real<int (*)(int, int, int)>("socket");
    return open_socket(domain, type, protocol);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned pick = data[0];
    const Bytes clip(data + 1, data + size);
    opens_seen = 0;
    watching = true;
    // The probe runs on every input, as the run does, for the sanitizers.
    static_cast<void>(looks_like_video(clip));
    VideoCut cut;
    cut.start = (pick & 3) * 100000LL;
    cut.duration = (pick & 4) != 0 ? 500000LL : -1;
    cut.pace = (pick & 8) != 0 ? 30 : 10;
    VideoSource source;
    source.memory = clip.data();
    source.memory_size = clip.size();
    const int bound = 12;
    int frames = 0;
    int asked_width = 0;
    int asked_rows = 0;
    VideoCalls calls;
    calls.size = [&](int width, int height) {
        require(width > 0 && height > 0, "a picture of some size");
        const CellSize cells = block_size(width, height, 2, true, SizeChoice(), CellSize{24, 8});
        asked_width = cells.width;
        asked_rows = cells.rows;
        return cells;
    };
    calls.frame = [&](const Grid &grey) {
        require(grey.width == asked_width && grey.height == asked_rows &&
                    grey.cells.size() == static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height),
                "each frame of the size asked for");
        ++frames;
        return Failed::nothing;
    };
    calls.progress = [&](int done, int total) { require(done == frames && total >= 0, "progress counts the frames"); };
    const VideoRead read = read_video(source, cut, bound, calls);
    watching = false;
    require(read.opens_refused == 0 && opens_seen == 0, "no file opened but the input");
    require(frames <= bound, "no more frames than the bound");
    require(read.failure.what != Failed::nothing || frames > 0, "a clip read well gives a frame");
    return 0;
}
