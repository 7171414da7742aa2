// Text art as depth, a character a cell: a space is the far plane, a digit
// stands for its own depth, and any other character for the ink's depth.
// Blank lines separate frames; every frame is laid out at the size of the
// widest line and the tallest frame, the rest of it far plane, so that the
// frames of an animation line up.
//
// The text is read in the system's text mode (a CR is dropped wherever it
// stands and a byte 0x1A ends the data). A tab moves on to the next column
// that is a multiple of 8; a UTF-8 character (TOIlet's blocks) is one cell;
// the colour sequences of a terminal (ESC [ ... m) take none.
#pragma once

#include "kiromap/budget.h"
#include "kiromap/grid.h"
#include "kiromap/input.h"

#include <functional>

namespace kiromap {

struct ArtDepths {
    int far_plane = 0;
    int ink = 2;
};

// Takes each frame's digits; anything but Fault::none stops the reading.
using ArtSink = std::function<Fault(const Grid &digits)>;

struct ArtRead {
    Fault fault = Fault::none;
    int width = 0;  // the frames' size, once measured
    int height = 0;
};

// art_too_large when a frame's size passes the budget's frame bound (checked
// before any frame is laid out), nothing_to_map when the text holds no
// character at all.
ArtRead read_art(const Bytes &text, ArtDepths depths, Budget &budget, const ArtSink &sink);

}  // namespace kiromap
