#include "kiromap/depth/map_size.h"

#include "stereogram/limits.h"
#include "system/system.h"

#include <algorithm>
#include <cmath>

namespace kiromap {

namespace {

// What a terminal needs besides the image rows: the guide row above them
// and the line the cursor rests on below them.
constexpr int lines_besides_rows = 2;
// The terminal taken when there is none to ask.
constexpr int usual_columns = 80;
constexpr int usual_lines = 24;

int within(double cells, int most)
{
    return std::clamp(static_cast<int>(std::lround(cells)), 1, most);
}

}  // namespace

CellSize largest_block()
{
    return {max_row_digits, max_image_rows};
}

namespace {

CellSize room_of(int columns, int lines)
{
    return {std::clamp(columns, 1, max_row_digits), std::clamp(lines - lines_besides_rows, 1, max_image_rows)};
}

}  // namespace

CellSize terminal_room()
{
    int columns = usual_columns;
    int lines = usual_lines;
    if (!controlling_terminal_size(columns, lines))
        return usual_room();
    return room_of(columns, lines);
}

CellSize usual_room()
{
    return room_of(usual_columns, usual_lines);
}

CellSize block_size(int width, int height, int units_per_row, bool to_fit, SizeChoice chosen, CellSize room)
{
    // The source's height counted in rows.
    const double rows = static_cast<double>(height) / units_per_row;
    if (chosen.width && chosen.rows)
        return {chosen.width, chosen.rows};
    if (chosen.width)
        return {chosen.width, within(rows * chosen.width / width, max_image_rows)};
    if (chosen.rows)
        return {within(width * chosen.rows / rows, max_row_digits), chosen.rows};
    if (!to_fit && width <= room.width && rows <= room.rows)
        return {width, within(rows, room.rows)};
    const double scale = std::min(room.width / static_cast<double>(width), room.rows / rows);
    return {within(width * scale, room.width), within(rows * scale, room.rows)};
}

}  // namespace kiromap
