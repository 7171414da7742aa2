#include "synth/guide_row.h"

#include "stereogram/guide_row.h"

#include <cstring>

void build_guide_row(FrameStore &frames, const char *line)
{
    const char *lf = static_cast<const char *>(std::memchr(line, '\n', line_size));
    int width = static_cast<int>(lf - line);  // the sentinel bounds it at 127
    const int indent = guide_row_indent(width);
    char *row = current_row(frames, 0);
    std::memset(row, ' ', static_cast<std::size_t>(indent));
    std::memcpy(row + indent, guide_mark, guide_mark_width + 1);
    frames.row_size[0] = static_cast<std::uint8_t>(indent + guide_mark_width);
}
