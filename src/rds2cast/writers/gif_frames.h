// What an animated GIF of a recording is made from: for each frame that is
// seen, how long it stands and the lines it changed, kept as they come, so
// that the GIF can be drawn once the picture's size is known. A frame that
// changes no line lengthens the one before it. They are kept one after
// another in one piece of memory, given its room at the start: what they
// take is what is held, and nothing is moved as they grow.
#pragma once

#include "rds2cast/picture/picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rds2cast {

struct GifFrames {
    // Each frame: a FrameHead, then each line it changed, a LineHead and
    // its cells (char32_t each).
    std::string kept;
    std::size_t frame_count = 0;
    std::size_t last_frame = 0;  // where the last frame's head is
};

// The room the frames are given: what they may take, and a frame more.
void give_gif_frames_room(GifFrames &gif, std::size_t room);
// The picture as it is now stands for the time (ms, more than 0).
void keep_gif_frame(GifFrames &gif, Picture &picture, long long hold);
// What is held, in bytes.
std::size_t gif_frames_size(const GifFrames &gif);

// The frames read back in order, from the start of what is kept.
struct KeptFrame {
    long long hold = 0;  // ms
    std::uint32_t lines = 0;
};
struct KeptLine {
    std::int32_t line = 0;
    std::uint32_t size = 0;  // cells
    std::size_t cells_at = 0;
};
// The frame whose head is at `at`; `at` then stands at its first line.
KeptFrame read_gif_frame(const GifFrames &gif, std::size_t &at);
// The line at `at`; `at` then stands after its cells.
KeptLine read_gif_line(const GifFrames &gif, std::size_t &at);
// A line's cell; a space past its end.
char32_t kept_cell(const GifFrames &gif, const KeptLine &line, int column);

}  // namespace rds2cast
