// Pictures as grey and opacity. The format is told by the picture's first
// bytes (kiromap/pictures/picture_format.h) and each is read by its decoder
// (kiromap/pictures/picture_decoders.h); an animation (GIF, WebP) gives each of its
// frames in turn. What the grey becomes is the nearness rule's
// (kiromap/depth/nearness.h).
#pragma once

#include "kiromap/input/budget.h"
#include "kiromap/input/input.h"
#include "kiromap/pictures/picture_decoders.h"
#include "kiromap/pictures/picture_frame.h"

namespace kiromap {

// The frames as grey and opacity, at the picture's size or brought down
// from it (its aspect kept), never below `wanted`; the picture's own size is
// in the answer. The size is checked against the budget's bounds before
// anything is decoded, and each frame is taken from the budget before the
// sink has it. An empty input is picture_empty, bytes of no format known
// picture_unknown, a format known that this build does not read
// format_not_read; a picture cut short or with bytes its decoder cannot
// read is corrupt.
PictureRead read_picture(const Bytes &bytes, PictureSize wanted, Budget &budget, const PictureFrameSink &sink);

// The least a frame may be brought down to for any block kiroman draws: the
// largest block, a row two pixels tall.
PictureSize frame_size_wanted();

}  // namespace kiromap
