#include "kiromap/map_size.h"

#include "stereogram/limits.h"

#include <algorithm>
#include <cmath>

namespace kiromap {

static int within(double cells, int most)
{
    return std::clamp(static_cast<int>(std::lround(cells)), 1, most);
}

CellSize block_size(int width, int height, int units_per_row, bool to_fit, SizeChoice chosen)
{
    // The source's height counted in rows.
    const double rows = static_cast<double>(height) / units_per_row;
    if (chosen.width && chosen.rows)
        return {chosen.width, chosen.rows};
    if (chosen.width)
        return {chosen.width, within(rows * chosen.width / width, max_image_rows)};
    if (chosen.rows)
        return {within(width * chosen.rows / rows, max_row_digits), chosen.rows};
    if (!to_fit && width <= max_row_digits && rows <= max_image_rows)
        return {width, within(rows, max_image_rows)};
    const double scale = std::min(max_row_digits / static_cast<double>(width), max_image_rows / rows);
    return {within(width * scale, max_row_digits), within(rows * scale, max_image_rows)};
}

}  // namespace kiromap
