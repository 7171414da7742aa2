#include "rds2cast/gif/frame_fill.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace rds2cast {

namespace {

void fill_fewest_runs(unsigned char *row, const unsigned char *plan, int width, unsigned char clear)
{
    // For each pixel, the fewest runs up to it that end in its grey (0) or
    // in the transparent index (1), and which of the two stood before it.
    constexpr int none = 1 << 30;
    std::vector<unsigned char> from(static_cast<std::size_t>(width) * 2);
    int runs[2] = {1, (plan[0] & plan_changed) ? none : 1};
    for (int x = 1; x < width; ++x) {
        const bool same_grey = ((plan[x] ^ plan[x - 1]) & plan_grey) == 0;
        const int grey_after_grey = runs[0] + (same_grey ? 0 : 1), grey_after_clear = runs[1] + 1;
        from[static_cast<std::size_t>(x) * 2] = grey_after_clear < grey_after_grey ? 1 : 0;
        int cleared = none;
        if (!(plan[x] & plan_changed)) {
            const int clear_after_grey = runs[0] + 1, clear_after_clear = runs[1];
            cleared = std::min(clear_after_grey, clear_after_clear);
            from[static_cast<std::size_t>(x) * 2 + 1] = clear_after_clear <= clear_after_grey ? 1 : 0;
        }
        runs[0] = std::min(grey_after_grey, grey_after_clear);
        runs[1] = std::min(cleared, none);
    }
    std::size_t choice = runs[1] <= runs[0] ? 1 : 0;
    for (int x = width - 1; x >= 0; --x) {
        row[x] = choice ? clear : static_cast<unsigned char>(plan[x] & plan_grey);
        choice = from[static_cast<std::size_t>(x) * 2 + choice];
    }
}

}  // namespace

void fill_row(unsigned char *row, const unsigned char *plan, int width, Fill fill, unsigned char clear)
{
    if (fill == Fill::fewest_runs) {
        fill_fewest_runs(row, plan, width, clear);
        return;
    }
    for (int x = 0; x < width; ++x)
        row[x] = static_cast<unsigned char>(plan[x] & plan_grey);
}

}  // namespace rds2cast
