// An animated GIF of a recording as a terminal shows it: each cell of the
// picture a character of a monospaced font (DejaVu Sans Mono, found through
// fontconfig, and that face alone), drawn by FreeType at its cell's origin,
// light grey on black as in the SVG, in a palette of 15 greys. The first
// frame is the whole picture; each later one holds only the rectangle of
// pixels that changed against the one before, and is laid over it: its
// unchanged pixels, in each row, transparent or their own grey as make the
// fewest runs, or all their own grey where that compresses the frame better. Each frame
// carries how long it stands, in hundredths of a second (GIF's unit)
// rounded to the nearest; one that would stand longer than GIF can say
// (655.35 s) goes on in empty frames.
// The encoding is libgd's, each frame written as soon as it is drawn.
#pragma once

#include "rds2cast/picture/picture.h"
#include "rds2cast/writers/gif_frames.h"
#include "rds2cast/writers/writer.h"

#include <cstddef>
#include <string>

namespace rds2cast {

struct GifLook {
    int cell_width = 9;  // pixels, as the SVG's
    int cell_height = 18;
    bool once = false;  // plays once, where it loops without end
};

// A cell is at least 4 by 8 pixels and at most 32 by 64; the picture at most
// 2304 by 2304 pixels' worth, the SVG's cell at the largest picture.
constexpr int min_gif_cell_width = 4;
constexpr int max_gif_cell_width = 32;
constexpr int min_gif_cell_height = 8;
constexpr int max_gif_cell_height = 64;
constexpr int max_gif_side = 2304;
constexpr long long max_gif_pixels = static_cast<long long>(max_gif_side) * max_gif_side;

inline bool gif_cell_within_bounds(const GifLook &look)
{
    return look.cell_width >= min_gif_cell_width && look.cell_width <= max_gif_cell_width &&
           look.cell_height >= min_gif_cell_height && look.cell_height <= max_gif_cell_height;
}

// Whether this rds2cast can make a GIF (its build had libgd).
bool gif_possible();
// The GIF of the frames, the picture's size, at most limit bytes with room
// for the image of a frame, the whole picture: it is found to be larger as
// it grows. Where libgd says why a glyph could not be drawn, or the loader
// why libgd or fontconfig could not be loaded (library_missing), the
// failure keeps its words.
Failure make_gif(const GifFrames &frames, const Picture &picture, const GifLook &look, std::size_t limit,
                 std::string &out);

// A frame held for no time is never seen. The others are kept as they
// change the picture, and the GIF is drawn from them at the end, once the
// picture's size is known.
class GifWriter final : public Writer {
public:
    GifWriter(const GifLook &look, std::size_t bound);
    void take_sent(const char *bytes, std::size_t size) override;
    void take_frame(Picture &picture, long long from, long long duration) override;
    std::size_t size_at_least() const override;
    Failure finish(Picture &picture, long long from, long long duration, std::string &out) override;

private:
    const GifLook &look;
    std::size_t bound;
    GifFrames frames;
};

}  // namespace rds2cast
