#include "synth/guide_row.h"

#include <cstring>

void build_guide_row(FrameStore &frames, const char *line)
{
    const char *lf = static_cast<const char *>(std::memchr(line, '\n', line_size));
    int width = static_cast<int>(lf - line);  // the sentinel bounds it at 127
    int s = static_cast<int>(width / 2.0 - 10.0);
    // A first row under 22 characters would put the first asterisk left of
    // column 0: it stands at column 0 instead.
    int first = s - 1 < 0 ? 0 : s - 1;
    char *row = current_row(frames, 0);
    std::memset(row, ' ', static_cast<std::size_t>(first));
    row[first] = '*';
    std::memset(row + first + 1, ' ', 8);
    row[first + 9] = '*';
    row[first + 10] = '\0';
    frames.row_size[0] = static_cast<std::uint8_t>(first + 10);
}
