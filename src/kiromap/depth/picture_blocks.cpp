#include "kiromap/depth/picture_blocks.h"

#include "stereogram/cell_rule.h"

#include <algorithm>
#include <cstddef>

namespace kiromap {

namespace {

// A map with this share of its cells (in hundredths) at one depth shows
// next to nothing: a wallpaper whose one figure is a swirl along its edge
// has 96.6 %, while a dot in the middle of a plain ground, seen at once,
// has 91 %, and the practice maps at most 81 %.
constexpr long long flat_percent = 95;

}  // namespace

PictureFrames start_picture_frames(const DepthChoice &choice)
{
    PictureFrames frames;
    frames.clock.pace = choice.pace;
    return frames;
}

Failed take_picture_frame(PictureFrames &frames, const PictureFrame &frame, const DepthChoice &choice, CellSize room,
                          Budget &budget)
{
    const long long times = frame.delay < 0 ? 1 : frames.clock.moments_during(frame.delay);
    if (times == 0)
        return Failed::nothing;
    const Failed taken = take_blocks(budget, times);
    if (taken != Failed::nothing)
        return taken;
    const CellSize size = block_size(frame.width, frame.height, 2, true, choice.size, room);
    // A subject is looked for in a still: an animation keeps its
    // brightness, which holds its depth from frame to frame.
    const bool still = frame.delay < 0;
    const PictureKind kind = choice.absolute || !still ? PictureKind::depth : choice.kind;
    frames.cells.push_back(picture_cells(frame, size.width, size.rows, kind));
    frames.repeats.push_back(times);
    return Failed::nothing;
}

int add_depth_blocks(const DepthChoice &choice, const std::vector<PictureCells> &frames,
                     const std::vector<long long> &repeats, std::vector<Grid> &blocks)
{
    const NearnessRule rule =
        nearness_rule(frames, choice.inverted, choice.absolute, level_count(choice.range), choice.kind);
    long long digit_cells[depth_levels] = {};
    long long cells = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Grid digits = depth_digits(nearness_of(frames[f], rule), choice.range);
        const long long times = f < repeats.size() ? repeats[f] : 1;
        for (unsigned char d : digits.cells)
            digit_cells[d] += times;
        cells += static_cast<long long>(digits.cells.size()) * times;
        for (long long t = 0; t < times; ++t)
            blocks.push_back(digits);
    }
    const long long *most = std::max_element(digit_cells, digit_cells + depth_levels);
    return *most * 100 >= cells * flat_percent ? static_cast<int>(most - digit_cells) : -1;
}

void add_even_blocks(const std::vector<Grid> &blocks, int far_plane, DepthMap &map)
{
    int width = 0;
    int rows = 0;
    for (const Grid &block : blocks) {
        width = std::max(width, block.width);
        rows = std::max(rows, block.height);
    }
    Grid even(width, rows, static_cast<unsigned char>(far_plane));
    for (const Grid &block : blocks) {
        if (block.width == width && block.height == rows) {
            add_block(map, block);
            continue;
        }
        std::fill(even.cells.begin(), even.cells.end(), static_cast<unsigned char>(far_plane));
        const int left = (width - block.width) / 2;
        const int top = (rows - block.height) / 2;
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x)
                even.at(left + x, top + y) = block.at(x, y);
        add_block(map, even);
    }
}

}  // namespace kiromap
