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

#include "rds2cast/picture/picture.h"
#include "rds2cast/writers/writer.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rds2cast {

constexpr int svg_cell_width = 9;  // 0.6 of the font size, a monospace font's width
constexpr int svg_cell_height = 18;
constexpr int svg_font_size = 15;
inline constexpr char svg_background[] = "#000000";
inline constexpr char svg_foreground[] = "#e0e0e0";

struct SvgAnimation {
    struct ShownLine {
        std::u32string cells;  // empty: nothing shown on the line
        long long since = 0;   // ms
    };
    std::vector<ShownLine> lines = std::vector<ShownLine>(max_picture_lines);
    // The versions of lines that are done with, as text elements; in the
    // end the whole file, put together in place.
    std::string body;
    // The times of each animated class, by its number.
    std::vector<std::pair<long long, long long>> intervals;
    std::size_t style_at_least = 0;  // the least the classes' rules will take
    std::string line_text;           // a version's text, in UTF-8
};

// From the time on, the picture looks as it does now. Only the lines that
// may have changed since the last frame are looked at.
void show_frame(SvgAnimation &svg, Picture &picture, long long from);
// The least the file takes besides the versions and the classes' rules.
std::size_t svg_frame_size_at_least(const std::string &title);
// The least the file will take with the versions and classes so far.
std::size_t svg_size_at_least(const SvgAnimation &svg);
// The loop ends at the time; the whole file, sized to the picture, goes to
// out unless it would be larger than the limit, which is found as it grows.
bool finish_svg(SvgAnimation &svg, const Picture &picture, long long loop_end, const std::string &title,
                std::size_t limit, std::string &out);

// A frame held for no time is never seen; the last frame stands as long as
// it is held before the loop begins again.
class AnimatedSvgWriter final : public Writer {
public:
    AnimatedSvgWriter(const std::string &title, std::size_t bound);
    void take_sent(const char *bytes, std::size_t size) override;
    void take_frame(Picture &picture, long long from, long long duration) override;
    std::size_t size_at_least() const override;
    Failure finish(Picture &picture, long long from, long long duration, std::string &out) override;

private:
    const std::string &title;
    std::size_t bound;
    std::size_t frame_at_least;
    SvgAnimation svg;
};

}  // namespace rds2cast
