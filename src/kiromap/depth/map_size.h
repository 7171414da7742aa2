// The size of a block in cells, from the size of what it is made from.
#pragma once

namespace kiromap {

// What the command line chose; 0 where the size follows from the aspect.
struct SizeChoice {
    int width = 0;
    int rows = 0;
};

struct CellSize {
    int width;
    int rows;
};

// The most that kiroman draws: 125 digits by 39 rows.
CellSize largest_block();

// The block that kiroman draws whole on the terminal the user sits at: its
// columns, and its lines less the guide row above the picture and the line
// below it, within the largest block. With no terminal, one of 80 x 24.
// Nothing but the size is asked of the terminal.
CellSize terminal_room();

// The room with no terminal to ask, that of one of 80 x 24.
CellSize usual_room();

// A source of width x height units (pixels, characters), of which
// units_per_row stand one above another in a row's height: 2 for a picture,
// since a console cell is about twice as tall as it is wide, 1 for text art.
// With nothing chosen the source is scaled, its aspect kept, to the largest
// size that fits the room (to_fit), or kept as it is where it fits already
// (otherwise). A chosen width or row count is taken as it is and the other
// follows from the aspect, within the largest block; both chosen are both
// taken.
CellSize block_size(int width, int height, int units_per_row, bool to_fit, SizeChoice chosen, CellSize room);

}  // namespace kiromap
