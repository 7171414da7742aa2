// What a run has used of its bounds so far: the blocks taken, and their
// pixels (or characters) together.
#pragma once

#include "kiromap/input/bounds.h"
#include "results/outcome.h"

namespace kiromap {

struct Budget {
    Bounds bounds;
    long long pixels = 0;
    int blocks = 0;
};

// Takes one more block, of a frame of the given size: too_many_blocks or
// frames_too_large once the bounds would be passed, none otherwise.
Failed take_block(Budget &budget, long long pixels);

// The same, each half alone: a picture's frame is decoded once, and may
// stand for no block or for several (an animation's frame, at the moments
// it is shown).
Failed take_pixels(Budget &budget, long long pixels);
Failed take_blocks(Budget &budget, long long count);

}  // namespace kiromap
