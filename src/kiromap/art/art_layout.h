// Text art placed in a block: at its own size where it fits, with room of
// far plane on either side, so that the eyes have repeats to fuse on before
// they reach it. Art too large for the room is scaled down to fit it, its
// aspect kept.
#pragma once

#include "kiromap/depth/grid.h"
#include "kiromap/depth/map_size.h"

namespace kiromap {

struct ArtPlace {
    SizeChoice chosen;  // a chosen width gives the art room, not a stretch
    CellSize room;      // where nothing is chosen
    int margin = 0;     // the far plane wanted on each side, within the room
    int far_plane = 0;
};

// The margin given when none is chosen: two repeats of the far plane.
int usual_art_margin(int far_plane);

// The art's digits laid out in the block: as wide as chosen, or as the art
// and its margins within the room; the art centred in it.
Grid place_art(const Grid &art, const ArtPlace &place);

}  // namespace kiromap
