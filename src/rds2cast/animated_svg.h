// An animated SVG of a recording's frames, one file that shows without
// scripts or fetches: each line of the picture as monospace text, one
// character a cell (textLength holds a line to its cells whatever the font's
// width), and each version of a line shown while it stands on the screen by
// a CSS animation of its visibility, all of them over one loop of the whole
// recording. A line that never changes is not animated at all; without CSS
// animations a viewer shows the first frame.
//
// Light grey on black: the contrast of the terminal it was drawn on and no
// hue, since colour alone can make text seem to stand nearer or further
// (chromostereopsis) and would disturb the depth the repeats give.
#pragma once

#include "rds2cast/picture.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr int svg_cell_width = 9;  // 0.6 of the font size, a monospace font's width
constexpr int svg_cell_height = 18;
constexpr int svg_font_size = 15;
inline constexpr char svg_background[] = "#000000";
inline constexpr char svg_foreground[] = "#e0e0e0";

struct SvgAnimation {
    struct ShownLine {
        std::string text;  // empty: nothing shown on the line
        long long since = 0;  // ms
    };
    std::vector<ShownLine> lines = std::vector<ShownLine>(max_picture_lines);
    std::string body;  // the versions of lines that are done with, as text elements
    // The times of each animated class, by its number, and the number of each.
    std::vector<std::pair<long long, long long>> intervals;
    std::map<std::pair<long long, long long>, std::size_t> class_of;
};

// From the time on, the picture looks as it does now.
void show_frame(SvgAnimation &svg, const Picture &picture, long long from);
// The loop ends at the time; the whole file, sized to the picture.
void finish_svg(SvgAnimation &svg, const Picture &picture, long long loop_end, const std::string &title,
                std::string &out);
