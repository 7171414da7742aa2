// What an animated GIF of a recording is made from: for each frame that is
// seen, how long it stands and the lines it changed, kept as they come, so
// that the GIF can be drawn once the picture's size is known. A frame that
// changes no line lengthens the one before it.
#pragma once

#include "rds2cast/picture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rds2cast {

struct GifFrames {
    struct Frame {
        long long hold = 0;  // ms
        std::size_t first_change = 0;
    };
    struct Change {
        int line = 0;
        std::size_t at = 0;  // where its cells are in cells
        std::size_t size = 0;
    };
    std::vector<Frame> frames;
    std::vector<Change> changes;
    std::u32string cells;
};

// The picture as it is now stands for the time (ms, more than 0).
void keep_gif_frame(GifFrames &gif, Picture &picture, long long hold);
// What is held, in bytes.
std::size_t gif_frames_size(const GifFrames &gif);

}  // namespace rds2cast
