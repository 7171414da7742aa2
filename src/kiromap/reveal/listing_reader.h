// A stereogram's listing read back, as kiroman /P lists a frame: a guide
// row (spaces, then two asterisks nine columns apart), then the image rows,
// one a line, at most 39 of at most 125 cells. A listing may follow another
// (a guide row starts each), blank lines between them or not; CRs are
// dropped and a byte 0x1A ends the data, as everywhere in the system.
#pragma once

#include "kiromap/input/budget.h"
#include "kiromap/input/input.h"
#include "results/outcome.h"

#include <functional>
#include <string>

namespace kiromap {

// Takes the image rows of each listing; anything but Failed::nothing stops the
// reading.
using ListingSink = std::function<Failed(const std::string *rows, int count)>;

struct ListingRead {
    Failure failure;  // what stopped the reading
    int line = 0;  // for not_a_listing: the line, counted from 1
};

// not_a_listing for a line before the first guide row, a row too long, or
// a listing of too many rows; nothing_to_map when there is no image row.
ListingRead read_listing(const Bytes &text, Budget &budget, const ListingSink &sink);

}  // namespace kiromap
