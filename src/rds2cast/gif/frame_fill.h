// What the unchanged pixels of a GIF's later frame are given. Inside the
// rectangle that changed, a pixel that did not may take the transparent
// index or its own grey alike; which compresses best depends on the frame:
// the transparent index gives long runs where little changed, the grey the
// picture's own runs where most did. The GIF's writer encodes each way and
// keeps the smallest.
#pragma once

namespace rds2cast {

// A pixel of a frame's plan: the grey the picture shows there now (an
// index below 16), and whether it changed.
constexpr unsigned char plan_grey = 0x0f;
constexpr unsigned char plan_changed = 0x10;

enum class Fill {
    transparent,  // every unchanged pixel
    own_grey,     // every one
    fewest_runs,  // in each row, whichever of the two makes the fewest runs of one index
};
constexpr Fill every_fill[] = {Fill::transparent, Fill::own_grey, Fill::fewest_runs};

// The row's indices from its plan (width at least 1): a changed pixel its
// grey, an unchanged one as the fill says, clear being the transparent
// index.
void fill_row(unsigned char *row, const unsigned char *plan, int width, Fill fill, unsigned char clear);

}  // namespace rds2cast
