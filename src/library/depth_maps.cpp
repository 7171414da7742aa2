#include "library/depth_maps.h"

#include "kiromap/art/art_layout.h"
#include "kiromap/art/art_reader.h"
#include "kiromap/depth/depth_map.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/depth/picture_blocks.h"
#include "kiromap/input/bounds.h"
#include "kiromap/input/budget.h"
#include "kiromap/pictures/picture_frame.h"
#include "kiromap/reveal/revealed_map.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

using namespace kiromap;

namespace {

// The frame a decoder of kiromap's gives for these pixels: grey, opacity
// and colour from RGBA, brought down as it is for a large picture.
const PictureFrame &built_from_rgba(FrameBuilder &builder, const std::uint8_t *rgba, int width, int height)
{
    start_frame(builder, width, height, true);
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<unsigned char> grey(w);
    std::vector<unsigned char> alpha(w);
    std::vector<unsigned char> chroma(w * 2);
    for (int y = 0; y < height; ++y) {
        split_grey_alpha(rgba + static_cast<std::size_t>(y) * w * 4, 4, width, grey.data(), alpha.data(),
                         chroma.data());
        add_frame_row(builder, grey.data(), alpha.data(), chroma.data());
    }
    return built_frame(builder);
}

Failure failed(Failed what, long first = 0, long second = 0)
{
    Failure failure;
    failure.what = what;
    failure.numbers[0] = first;
    failure.numbers[1] = second;
    return failure;
}

Failure map_pictures(const DecodedPictures &pictures, const DepthOptions &options, DepthMap &map)
{
    const std::size_t count = pictures.rgba.size();
    if (count == 0)
        return failed(Failed::picture_empty);
    if (pictures.width <= 0 || pictures.height <= 0 || pictures.milliseconds.size() != count)
        return failed(Failed::picture_corrupt);
    for (const std::uint8_t *frame : pictures.rgba)
        if (!frame)
            return failed(Failed::picture_corrupt);
    Budget budget;
    const Bounds &bounds = budget.bounds;
    const long long pixels = static_cast<long long>(pictures.width) * pictures.height;
    if (pixels > bounds.picture_pixels)
        return failed(Failed::picture_too_large, pictures.width, pictures.height);
    const bool still = count == 1;
    if (!still && pixels > bounds.frame_pixels)
        return failed(Failed::animation_too_large, pictures.width, pictures.height);
    DepthChoice choice;
    choice.inverted = options.invert;
    choice.kind = options.reading == PictureReading::photo   ? PictureKind::photo
                  : options.reading == PictureReading::depth ? PictureKind::depth
                                                             : PictureKind::automatic;
    choice.size = {options.columns, options.lines};
    PictureFrames frames = start_picture_frames(choice);
    FrameBuilder builder;
    for (std::size_t f = 0; f < count; ++f) {
        Failed taken = take_pixels(budget, pixels);
        if (taken != Failed::nothing)
            return failed(taken);
        PictureFrame frame = built_from_rgba(builder, pictures.rgba[f], pictures.width, pictures.height);
        // As a decoder gives it: a still's time is none, a frame's within
        // what an int holds (a GIF's is at most eleven minutes).
        const long milliseconds = std::clamp<long>(pictures.milliseconds[f], 0, 0x7FFFFFFF);
        frame.delay = still ? -1 : static_cast<int>(milliseconds);
        taken = take_picture_frame(frames, frame, choice, usual_room(), budget);
        if (taken != Failed::nothing)
            return failed(taken);
    }
    std::vector<Grid> blocks;
    add_depth_blocks(choice, frames.cells, frames.repeats, blocks);
    add_even_blocks(blocks, choice.range.farthest, map);
    return Failure();
}

Failure map_art_text(std::string_view art, DepthMap &map)
{
    Budget budget;
    if (art.size() > budget.bounds.input_bytes)
        return failed(Failed::input_too_large);
    const DepthRange range;
    ArtDepths depths;
    depths.far_plane = range.farthest;
    depths.ink = range.nearest;
    ArtPlace place;
    place.room = usual_room();
    place.margin = usual_art_margin(depths.far_plane);
    place.far_plane = depths.far_plane;
    std::vector<Grid> blocks;
    const Bytes text(art.begin(), art.end());
    const ArtRead read = read_art(text, depths, budget, [&](const Grid &digits) {
        blocks.push_back(place_art(digits, place));
        return Failed::nothing;
    });
    Failure failure = read.failure;
    failure.numbers[0] = read.width;
    failure.numbers[1] = read.height;
    if (!failure)
        add_even_blocks(blocks, range.farthest, map);
    return failure;
}

Failure reveal_text(std::string_view listing, DepthMap &map)
{
    Budget budget;
    if (listing.size() > budget.bounds.input_bytes)
        return failed(Failed::input_too_large);
    const Bytes text(listing.begin(), listing.end());
    const ListingRead read = reveal_listings(text, budget, map);
    Failure failure = read.failure;
    failure.numbers[0] = read.line;
    return failure;
}

// The map as kiromap writes it to a file, in text mode: each line feed as
// CR LF.
bool write_map(const DepthMap &map, Sink &sink)
{
    const std::string &text = map.text;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        if (!sink.write(text.data() + at, end - at) || (lf != std::string::npos && !sink.write("\r\n", 2)))
            return false;
        at = end + 1;
    }
    return true;
}

// The outcome of making a map: kiromap's status for it, and the map
// written only where it was made whole. Memory that runs out, wherever it
// does, is a failure like the others.
template <typename Make>
Outcome outcome_of(Make make, Sink &sink)
{
    Outcome outcome;
    try {
        DepthMap map;
        outcome.failure = make(map);
        if (!outcome.failure && !write_map(map, sink))
            outcome.failure = failed(Failed::output_unwritable);
    } catch (const std::bad_alloc &) {
        outcome.failure = failed(Failed::out_of_memory);
    }
    outcome.status = outcome.failure ? 1 : 0;
    return outcome;
}

}  // namespace

Outcome make_depth_map(const DecodedPictures &pictures, const DepthOptions &options, Sink &map)
{
    return outcome_of([&](DepthMap &made) { return map_pictures(pictures, options, made); }, map);
}

Outcome make_art_map(std::string_view art, Sink &map)
{
    return outcome_of([&](DepthMap &made) { return map_art_text(art, made); }, map);
}

Outcome reveal_depth_map(std::string_view listing, Sink &map)
{
    return outcome_of([&](DepthMap &made) { return reveal_text(listing, made); }, map);
}
