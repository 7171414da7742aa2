// Text art as depth, a character a cell: a space is the far plane, a digit
// stands for its own depth, and any other character for the ink's depth.
// Art that draws with block elements (U+2580 to U+259F, TOIlet's half and
// quarter blocks and shades) is read at a quarter of a character a cell,
// each quarter as deep as the share of it that its character inks, short
// of the ink: a half block is two cells of ink over two of far plane, a
// light shade (a quarter's share) far plane at the usual depths. Code page
// 932 has no block elements.
// Blank lines separate frames; every frame is laid out at the size of the
// widest line and the tallest frame, the rest of it far plane, so that the
// frames of an animation line up.
//
// The text is read in the system's text mode (a CR is dropped wherever it
// stands and a byte 0x1A ends the data). A tab moves on to the next column
// that is a multiple of 8; a UTF-8 character is one character cell,
// a character of two bytes in code page 932 two; the colour sequences of a
// terminal (ESC [ ... m) take none. Bytes that are not text (a NUL, or bytes
// that are neither UTF-8 nor code page 932) are refused, whatever stands
// before them: a picture named by mistake is not laid out as characters.
#pragma once

#include "kiromap/depth/grid.h"
#include "kiromap/input/budget.h"
#include "kiromap/input/input.h"
#include "results/outcome.h"

#include <functional>

namespace kiromap {

struct ArtDepths {
    int far_plane = 0;
    int ink = 2;
};

// Takes each frame's digits; anything but Failed::nothing stops the reading.
using ArtSink = std::function<Failed(const Grid &digits)>;

struct ArtRead {
    Failure failure;  // what stopped the reading
    int width = 0;    // the frames' size, once measured
    int height = 0;
};

// art_not_text for bytes that are not text; art_too_large when the widest
// line or the tallest frame passes the budget's bound on a side of text art,
// or the cells of a frame the frame bound (checked before any is laid out,
// the read's size the text's true one); nothing_to_map when the text holds
// no character at all.
ArtRead read_art(const Bytes &text, ArtDepths depths, Budget &budget, const ArtSink &sink);

}  // namespace kiromap
