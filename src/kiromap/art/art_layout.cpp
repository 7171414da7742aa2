#include "kiromap/art/art_layout.h"

#include "kiromap/depth/scaling.h"
#include "stereogram/cell_rule.h"

#include <algorithm>

namespace kiromap {

int usual_art_margin(int far_plane)
{
    // A cell of the far plane repeats the cell a period to its left.
    return 2 * repeat_period(far_plane);
}

Grid place_art(const Grid &art, const ArtPlace &place)
{
    CellSize room = place.room;
    if (place.chosen.width)
        room.width = place.chosen.width;
    // The art's own size, or as tall as chosen, the width following; in
    // either case no wider than the room.
    SizeChoice rows_only;
    rows_only.rows = place.chosen.rows;
    CellSize size = block_size(art.width, art.height, 1, false, rows_only, room);
    if (size.width > room.width) {
        size.rows = place.chosen.rows ? size.rows : std::max(1, size.rows * room.width / size.width);
        size.width = room.width;
    }
    const int width = place.chosen.width ? place.chosen.width
                                         : std::min(room.width, size.width + 2 * std::max(0, place.margin));
    const Grid scaled = scale_grid(art, size.width, size.rows);
    Grid block(width, size.rows, static_cast<unsigned char>(place.far_plane));
    const int left = (width - size.width) / 2;
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.width; ++x)
            block.at(left + x, y) = scaled.at(x, y);
    }
    return block;
}

}  // namespace kiromap
