// The last line read from the source. Never cleared: a read writes only the
// characters it read and one NUL, so bytes of longer, earlier lines stay
// behind the NUL (playback looks at them on purpose).
#pragma once

constexpr int line_size = 128;
constexpr int line_read_chars = line_size - 2;  // 126 characters, then the NUL
constexpr int line_sentinel = line_size - 1;    // always a line feed

struct LineBuffer {
    char text[line_size] = {};
};

inline bool line_is_blank(const LineBuffer &line)
{
    return line.text[0] == '\n';
}
