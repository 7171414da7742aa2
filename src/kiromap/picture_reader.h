// Pictures as nearness, through stb_image: PNG, JPEG, GIF, BMP, and the
// binary netpbm pictures (PGM, PPM). Brightness is nearness (white the
// nearest), or farness when inverted; a transparent pixel is the far plane
// either way. An animated GIF gives each of its frames in turn.
#pragma once

#include "kiromap/budget.h"
#include "kiromap/grid.h"
#include "kiromap/input.h"

#include <functional>

namespace kiromap {

// Takes each frame's nearness, one pixel a cell; anything but Fault::none
// stops the reading with that fault.
using FrameSink = std::function<Fault(const Grid &nearness)>;

struct PictureRead {
    Fault fault = Fault::none;
    int width = 0;  // the picture's size, once its header was read
    int height = 0;
};

// The size is checked against the budget's frame bound before anything is
// decoded, and each frame is taken from the budget before the sink has it.
// A picture cut short or with bytes the decoder cannot read is corrupt;
// bytes of no format known are picture_unknown.
PictureRead read_picture(const Bytes &bytes, bool inverted, Budget &budget, const FrameSink &sink);

}  // namespace kiromap
