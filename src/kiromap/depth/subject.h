// The subject of a photo told from its ground: a segmentation seeded by
// the picture's border, which is taken for ground, the rest for what may
// be the subject; colour counts as much as brightness, so that a brown
// teapot on blue of its own lightness stands out of it.
#pragma once

#include "kiromap/depth/grid.h"

namespace kiromap {

// A picture in colour, small: the grids are of one size.
struct ColourGrid {
    Grid red;
    Grid green;
    Grid blue;
};

// Whether this build looks for a photo's subject (the cross-build has no
// segmentation library).
bool finds_subjects();

// The subject's share of each pixel (255 the subject, 0 its ground), of
// the colour grid's size; empty when no subject stands out of the border's
// colours.
Grid find_subject(const ColourGrid &picture);

}  // namespace kiromap
