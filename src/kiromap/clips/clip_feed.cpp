/*
 * Serves libavformat the clip's bytes from memory, a seekable descriptor or a pipe, whichever the
 * Feed behind the opaque pointer describes. Memory is read at the feed's own position, a file at
 * its descriptor's. A pipe gives its head first, then the bytes kept, then new ones, so setting
 * the position back to 0 replays it as long as all was kept.
 */
#include "kiromap/clips/clip_feed.h"

#include "system/system.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kiromap::clips {

namespace {

std::size_t copy_out(const unsigned char *bytes, std::size_t left, std::uint8_t *buffer, std::size_t wanted)
{
    const std::size_t n = left < wanted ? left : wanted;
    if (n > 0)
        std::memcpy(buffer, bytes, n);
    return n;
}

}  // namespace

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
        // The position counts through the head and then the kept bytes: with a head of 100 and 50
        // kept, 120 serves kept bytes 20 to 49.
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
        // At the bound, a first look is told the clip ends; a header is read on, but the clip can
        // no longer be replayed.
        if (f.keeping && f.kept.size() >= most_kept) {
            if (f.looking)
                return AVERROR_EOF;
            f.keeping = false;
            f.kept_whole = false;
            Bytes().swap(f.kept);
        }
        // Room is left here, so the cap never turns a read into one of zero bytes, which would
        // pass for the end.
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
        // The position moves with what is kept, or the next call would serve these bytes twice.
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
    // The end itself is a valid place, where the next read gives end of file; past it, the bytes
    // left would wrap around.
    if (place < 0 || place > total)
        return -1;
    f.at = static_cast<std::size_t>(place);
    return place;
}

}  // namespace kiromap::clips
