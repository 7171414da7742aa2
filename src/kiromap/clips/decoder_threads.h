// The decoder's threads: how many a picture size is given, and what they
// tell of the pictures they are about to make. A picture past what they may
// hold, or past the largest side, is refused its buffer before it is
// allocated.
#pragma once

#include "kiromap/clips/video_reader.h"

#include <atomic>
#include <cstdint>

struct AVCodecContext;
struct AVFrame;

namespace kiromap::clips {

// The most pixels a picture that any decoder here makes may have, so that
// no picture is larger than the largest side allows, wherever the decoder
// learns its size (the header, a size changed midway).
inline constexpr long long largest_picture_pixels = static_cast<long long>(largest_video_side) * largest_video_side;

// The threads for a clip's pictures of this size.
int decoder_threads(int width, int height);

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
// The decoder's opaque is its Decoding.
int get_picture_buffer(AVCodecContext *decoder, AVFrame *frame, int flags);

}  // namespace kiromap::clips
