// The last line read from the source. Never cleared: a read writes only the
// characters it read and one NUL, so bytes of longer, earlier lines stay
// behind the NUL (playback looks at them on purpose).
#pragma once

#include "stereogram/limits.h"

struct LineBuffer {
    char text[line_size] = {};
};

inline bool line_is_blank(const LineBuffer &line)
{
    return line.text[0] == '\n';
}
