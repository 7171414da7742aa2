#include "rds2cast/writers/gif_frames.h"

namespace rds2cast {

void keep_gif_frame(GifFrames &gif, Picture &picture, long long hold)
{
    const PictureLines changed = take_changed_lines(picture);
    if (changed.none() && !gif.frames.empty()) {
        gif.frames.back().hold += hold;
        return;
    }
    gif.frames.push_back({hold, gif.changes.size()});
    for (int line = 0; line < max_picture_lines; ++line) {
        if (!changed.test(static_cast<std::size_t>(line)))
            continue;
        const PictureLine cells = picture_cells(picture, line);
        gif.changes.push_back({line, gif.cells.size(), cells.size});
        gif.cells.append(cells.cells, cells.size);
    }
}

std::size_t gif_frames_size(const GifFrames &gif)
{
    return gif.frames.size() * sizeof(GifFrames::Frame) + gif.changes.size() * sizeof(GifFrames::Change) +
           gif.cells.size() * sizeof(char32_t);
}

}  // namespace rds2cast
