// What the unchanged pixels of a GIF's later frame are given. Inside the
// rectangle that changed, a pixel that did not may take the transparent
// index or its own grey alike; which compresses best depends on the frame:
// the transparent index gives long runs where little changed, the grey the
// picture's own runs, and its glyphs repeated whole, where most did. The
// GIF's writer encodes the two fills below and keeps the smaller.
#pragma once

namespace rds2cast {

// A pixel of a frame's plan: the grey the picture shows there now (an
// index below 16), and whether it changed.
constexpr unsigned char plan_grey = 0x0f;
constexpr unsigned char plan_changed = 0x10;

enum class Fill {
    own_grey,     // every unchanged pixel
    fewest_runs,  // its grey or the transparent index, as make the fewest runs of one index in the row
};

// The row's indices from its plan (width at least 1): a changed pixel its
// grey, an unchanged one as the fill says, clear being the transparent
// index.
void fill_row(unsigned char *row, const unsigned char *plan, int width, Fill fill, unsigned char clear);

}  // namespace rds2cast
