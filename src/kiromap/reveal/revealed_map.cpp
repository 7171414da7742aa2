/*
 * Gives each listing's rows to reveal_row and adds the digits to the map as one block, numbering
 * rows from 0 again for each listing because the number picks the seed strip.
 */
#include "kiromap/reveal/revealed_map.h"

#include "kiromap/reveal/reveal.h"

#include <string>
#include <vector>

namespace kiromap {

ListingRead reveal_listings(const Bytes &text, Budget &budget, DepthMap &map)
{
    std::vector<std::string> revealed;
    return read_listing(text, budget, [&](const std::string *rows, int count) {
        revealed.clear();
        for (int r = 0; r < count; ++r)
            revealed.push_back(reveal_row(rows[r], r));
        add_block(map, revealed.data(), count);
        return Failed::nothing;
    });
}

}  // namespace kiromap
