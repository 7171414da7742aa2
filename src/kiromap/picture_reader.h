// Pictures as nearness: brightness is nearness (white the nearest), or
// farness when inverted; a transparent pixel is the far plane either way.
// The format is told by the picture's first bytes (kiromap/picture_format.h)
// and each is read by its decoder (kiromap/picture_decoders.h); an
// animation (GIF, WebP) gives each of its frames in turn.
#pragma once

#include "kiromap/budget.h"
#include "kiromap/grid.h"
#include "kiromap/input.h"
#include "kiromap/picture_decoders.h"
#include "kiromap/picture_frame.h"

#include <functional>

// Takes each frame's nearness, one pixel a cell; anything but Fault::none
// stops the reading with that fault.
using FrameSink = std::function<Fault(const Grid &nearness)>;

// The frames as grey and opacity, at the picture's size or brought down
// from it, never below `wanted`. The size is checked against the budget's
// bounds before anything is decoded, and each frame is taken from the
// budget before the sink has it. An empty input is picture_empty, bytes of
// no format known picture_unknown, a format known that this build does
// not read format_not_read; a picture cut short or with bytes its decoder
// cannot read is corrupt.
PictureRead read_picture_frames(const Bytes &bytes, PictureSize wanted, Budget &budget, const PictureFrameSink &sink);

// The frames as nearness.
PictureRead read_picture(const Bytes &bytes, bool inverted, Budget &budget, const FrameSink &sink);

// A frame's nearness, a cell a pixel.
Grid nearness_of(const PictureFrame &frame, bool inverted);
