/*
 * Appends blocks to the map's text; both overloads begin with start_block, which uses the running
 * count to put an empty line before each block but the first.
 */
#include "kiromap/depth/depth_map.h"

namespace kiromap {

static void start_block(DepthMap &map)
{
    if (map.blocks++ > 0)
        map.text += '\n';
}

void add_block(DepthMap &map, const Grid &digits)
{
    start_block(map);
    for (int y = 0; y < digits.height; ++y) {
        for (int x = 0; x < digits.width; ++x)
            map.text += static_cast<char>('0' + digits.at(x, y));
        map.text += '\n';
    }
}

void add_block(DepthMap &map, const std::string *rows, int count)
{
    start_block(map);
    for (int r = 0; r < count; ++r) {
        map.text += rows[r];
        map.text += '\n';
    }
}

}  // namespace kiromap
