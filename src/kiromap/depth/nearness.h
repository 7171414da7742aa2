// A picture's brightness made nearness (0 the far plane, 255 the nearest).
//
// By default the brightness a picture's opaque pixels actually use is spread
// over the whole range, so that a dim picture or a pale one still gives
// every depth. Where most of the picture's edge is one brightness, that is
// taken for its ground: the ground goes to the far plane and the rest stands
// out of it by how far its brightness is from the ground's, so that a figure
// on white stands out as much as one on black. Otherwise white is near; on
// transparency, transparent is the far plane and every opaque pixel stands
// at least a step out of it (a logo of one colour at the nearest). Inverted,
// near and far change places, except that transparency stays far.
//
// A photo's subject, where one is looked for and found (see subject.h),
// stands in front of its ground: the subject in the nearest third, its
// brightness its relief there; the ground the far plane, or, where it is
// plain, what stands out of it as above.
//
// With absolute levels brightness is nearness as it is (white the nearest,
// or black inverted), transparency the far plane.
#pragma once

#include "kiromap/depth/grid.h"
#include "kiromap/pictures/picture_frame.h"

#include <vector>

namespace kiromap {

// A frame brought to a block's size: each cell the mean of the pixels it
// covers, of their grey as shown over black (grey times opacity) and of
// their opacity.
struct PictureCells {
    Grid shown;
    Grid alpha;
    Grid subject;  // a photo's subject's share of each cell; empty: none
};

// What a picture is read as: a photo, whose subject is looked for; a
// picture whose brightness is its depth (a depth map, or a drawing or logo
// on a plain ground); or either, a photo being one in colour, opaque.
enum class PictureKind { automatic, photo, depth };

// The cells of a frame; its subject is looked for as `kind` says.
PictureCells picture_cells(const PictureFrame &frame, int width, int rows, PictureKind kind = PictureKind::depth);

struct NearnessRule {
    bool absolute = false;
    bool inverted = false;
    int ground = -1;    // the ground's brightness; -1: none found
    int tolerance = 1;  // brightness this near the ground's is the ground
    int low = 0;      // the brightness (or the distance from the ground)
    int high = 255;   // that the spread puts at its ends
    int floor = 0;    // the nearness of the least opaque cell
    bool photo = false;    // the subject in front
    int subject_low = 0;   // the brightness the subject's relief
    int subject_high = 255;  // spreads
};

// One rule for all the frames of a picture, so that an animation keeps its
// depths from frame to frame. levels is the number of depth steps, so that
// the opaque cells on transparency can be kept a step above it.
// A picture read as depth alone has no ground looked for; a photo's
// subject counts where there is one frame.
NearnessRule nearness_rule(const std::vector<PictureCells> &frames, bool inverted, bool absolute, int levels,
                           PictureKind kind = PictureKind::automatic);
Grid nearness_of(const PictureCells &cells, const NearnessRule &rule);

}  // namespace kiromap
