// The depth digits hidden in a listed image row, recovered from the repeat
// periods: a cell of depth d copies the cell 10 - d to its left (the row's
// seed strip left of column 0), and a cell where the depth drops takes the
// next character of the dot cycle "0123456789" instead, from "0" each row.
#pragma once

#include <string>

namespace kiromap {

// row_index counts the image rows of the listing from 0 (it picks the seed
// strip). Each cell of the answer is a digit where every depth map that
// lists as this row agrees on it, and a space where they differ or where no
// map explains the cell.
std::string reveal_row(const std::string &cells, int row_index);

}  // namespace kiromap
