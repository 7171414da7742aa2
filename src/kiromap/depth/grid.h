// A rectangle of cells, a byte each, row by row: a picture's nearness (0 the
// far plane, 255 the nearest) or a block's depth digits (0 to 9).
#pragma once

#include <cstddef>
#include <vector>

namespace kiromap {

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> cells;

    Grid() = default;
    Grid(int w, int h, unsigned char fill)
        : width(w), height(h), cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    unsigned char &at(int x, int y) { return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    unsigned char at(int x, int y) const { return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

}  // namespace kiromap
