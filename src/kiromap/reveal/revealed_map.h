// The map that a stereogram's listing hides: each listing's image rows
// revealed, a block of the map each, in the order the text gives them.
#pragma once

#include "kiromap/depth/depth_map.h"
#include "kiromap/input/budget.h"
#include "kiromap/input/input.h"
#include "kiromap/reveal/listing_reader.h"

namespace kiromap {

// The blocks go to the map as they are revealed; the reading's failure
// (read_listing's) stops it.
ListingRead reveal_listings(const Bytes &text, Budget &budget, DepthMap &map);

}  // namespace kiromap
