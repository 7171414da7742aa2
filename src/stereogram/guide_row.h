// Row 0 of every frame: spaces, then two asterisks nine columns apart for
// the eyes to fuse, centred over the frame's first image row.
#pragma once

#include <cstddef>

inline constexpr char guide_mark[] = "*        *";
constexpr int guide_mark_width = sizeof guide_mark - 1;

// The spaces before the mark over a first image row of width characters. A
// first row under 22 characters would put the mark left of column 0: it
// stands at column 0 instead.
constexpr int guide_row_indent(int width)
{
    const int centred = static_cast<int>(width / 2.0 - 10.0) - 1;
    return centred < 0 ? 0 : centred;
}

// Whether text begins with spaces and the mark; after gives where the text
// after the mark starts. What stands there is the reader's to judge.
inline bool begins_with_guide_mark(const char *text, std::size_t size, std::size_t &after)
{
    std::size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    if (size - i < static_cast<std::size_t>(guide_mark_width))
        return false;
    for (std::size_t k = 0; k < static_cast<std::size_t>(guide_mark_width); ++k) {
        if (text[i + k] != guide_mark[k])
            return false;
    }
    after = i + static_cast<std::size_t>(guide_mark_width);
    return true;
}
