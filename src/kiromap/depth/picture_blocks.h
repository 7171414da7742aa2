// A picture's frames, as its decoder gives them, made the blocks of a map:
// each frame brought to its block's size and taken for the moments an
// animation shows it, and all the frames of a picture made depth by one
// rule, so that the depth does not flicker from frame to frame. A clip's
// frames, which come at their moments already, take the last two steps.
#pragma once

#include "kiromap/depth/depth_levels.h"
#include "kiromap/depth/depth_map.h"
#include "kiromap/depth/grid.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/depth/nearness.h"
#include "kiromap/input/budget.h"
#include "kiromap/pictures/picture_frame.h"
#include "results/outcome.h"

#include <vector>

namespace kiromap {

// What was chosen for the pictures' depth (kiromap's options).
struct DepthChoice {
    bool inverted = false;
    bool absolute = false;  // brightness as it is, not spread over the range
    PictureKind kind = PictureKind::automatic;
    DepthRange range;
    SizeChoice size;
    int pace = 10;  // an animation's blocks a second
};

// An animation's frames taken at the moments k / pace of its own time, as
// a clip's are: a frame decoded stands for the moments that fall while it
// is shown, none if the next one comes first.
struct AnimationClock {
    int pace = 10;
    long long shown_until = 0;  // microseconds
    long long moments = 0;      // those before shown_until

    // The moments while a frame of this delay (as its file says) is shown.
    // Each frame lasts less than five hours and each tenth of a second has
    // a block, so the blocks' bound comes long before the sums pass a word.
    long long moments_during(int delay)
    {
        shown_until += shown_delay(delay) * 1000LL;
        const long long passed = (shown_until * pace + 999999) / 1000000;
        const long long during = passed - moments;
        moments = passed;
        return during;
    }
};

// The frames of one picture taken so far, at their blocks' size.
struct PictureFrames {
    std::vector<PictureCells> cells;
    std::vector<long long> repeats;  // the blocks each stands for
    AnimationClock clock;
};

// Starts the frames of a picture.
PictureFrames start_picture_frames(const DepthChoice &choice);

// Takes a frame as the decoder gives it (its pixels taken from the budget
// already): the blocks it stands for from the budget, too_many_blocks past
// the bound. A still is brought to the size that fits `room`, or to the
// size chosen; its subject is looked for as the choice says.
Failed take_picture_frame(PictureFrames &frames, const PictureFrame &frame, const DepthChoice &choice, CellSize room,
                          Budget &budget);

// The frames made depth digits by one rule, each standing for `repeats`
// blocks (none given: one). The digit at which nearly all the blocks'
// cells stand, which shows next to nothing; -1 where there is none.
int add_depth_blocks(const DepthChoice &choice, const std::vector<PictureCells> &frames,
                     const std::vector<long long> &repeats, std::vector<Grid> &blocks);

// The blocks written at one size, the largest of each way, each centred on
// the far plane: kiroman draws a smaller block over a larger one's place,
// and would leave the larger one's edges standing.
void add_even_blocks(const std::vector<Grid> &blocks, int far_plane, DepthMap &map);

}  // namespace kiromap
