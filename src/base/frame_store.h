// Two frames: the one being built and the one shown last. Never cleared: a
// row keeps what was written beyond its NUL, and rows below a frame's last
// row keep what an older frame left there. The comparison with the frame
// shown last reads them as they stand.
#pragma once

#include "stereogram/limits.h"

#include <cstdint>

struct FrameStore {
    char buffer[2][frame_rows][frame_row_size] = {};
    std::int16_t current_buffer = 0;
    std::int16_t row_count = 0;  // image rows built into the current frame
    // Counted wider than the rest, and held at its last value rather than
    // overflowing (count_frame), so that a long animation never wraps back to
    // "first frame", which would pause and redraw everything.
    std::int32_t frame_number = 0;
    // The digits each image row was last built from, in either buffer (with
    // their line feed), and which buffers hold a row built from them (bit 0
    // buffer 0, bit 1 buffer 1). The cells of a row depend only on its digits
    // and its place in the frame, so a row whose digits equal those of the
    // same row in the other buffer is that row again.
    char source[frame_rows][line_size] = {};
    std::uint8_t source_buffers[frame_rows] = {};
    // Rows of the current frame that were taken from the other buffer so:
    // they cannot differ from the frame shown last.
    bool same_as_shown[frame_rows] = {};
    // The characters of each row of the frame being built, before its NUL.
    std::uint8_t row_size[frame_rows] = {};
};

// One more frame shown. The count stops one short of the largest value, so
// that the frame named in a message (one more) still fits.
inline void count_frame(FrameStore &frames)
{
    if (frames.frame_number < INT32_MAX - 1)
        ++frames.frame_number;
}

inline char *current_row(FrameStore &frames, int row)
{
    return frames.buffer[frames.current_buffer][row];
}
