// The depth digits hidden in a listed image row, recovered from the repeat
// periods: a cell of depth d copies the cell 10 - d to its left (the row's
// seed strip left of column 0), and a cell where the depth drops takes the
// next character of the dot cycle "0123456789" instead, from "0" each row.
#pragma once

#include <string>

namespace kiromap {

// row_index counts the image rows of the listing from 0 (it picks the seed
// strip). The digits of the answer are those of one depth map that lists as
// this row (for a row changed by hand, with the fewest cells unlike): every
// digit all such maps agree on, and where they differ, the digit of the most
// even of them where no neighbour is known to stand at another depth (a run
// of one repeated character is any depth's copy, so there the digit may not
// be the map's that was listed). A space stands where the most even maps
// differ, at a drop, and where no map explains the cell.
std::string reveal_row(const std::string &cells, int row_index);

}  // namespace kiromap
