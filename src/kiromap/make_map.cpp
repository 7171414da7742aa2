#include "kiromap/make_map.h"

#include "kiromap/art/art_layout.h"
#include "kiromap/art/art_reader.h"
#include "kiromap/clips/video_reader.h"
#include "kiromap/depth/nearness.h"
#include "kiromap/depth/picture_blocks.h"
#include "kiromap/depth/scaling.h"
#include "kiromap/pictures/picture_reader.h"
#include "kiromap/progress.h"
#include "kiromap/reveal/revealed_map.h"

#include <cstring>
#include <new>
#include <vector>

namespace kiromap {

namespace {

Failure failure_of(Failed what, const char *name, long first = 0, long second = 0)
{
    Failure failure;
    failure.what = what;
    failure.input = name;
    failure.numbers[0] = first;
    failure.numbers[1] = second;
    return failure;
}

// A reader's failure, which knows its cause but not the input's name.
Failure failure_of(const Failure &read, const char *name, long first = 0, long second = 0)
{
    Failure failure = read;
    failure.input = name;
    failure.numbers[0] = first;
    failure.numbers[1] = second;
    return failure;
}

// What the command line chose for the pictures' depth.
DepthChoice depth_choice(const MapOptions &o)
{
    DepthChoice choice;
    choice.inverted = o.inverted;
    choice.absolute = o.absolute;
    choice.kind = o.kind;
    choice.range = o.range;
    choice.size = o.size;
    choice.pace = o.cut.pace;
    return choice;
}

// The frames' blocks, and the note where they show next to nothing.
void add_depth_blocks(const MapOptions &o, const char *name, const std::vector<PictureCells> &frames,
                      const std::vector<long long> &repeats, std::vector<Grid> &blocks, MapNotes &notes)
{
    const int flat = add_depth_blocks(depth_choice(o), frames, repeats, blocks);
    if (flat >= 0)
        notes.flat.push_back({name, flat});
}

Failure map_picture(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, CellSize room,
                    std::vector<Grid> &blocks, MapNotes &notes)
{
    const DepthChoice choice = depth_choice(o);
    PictureFrames frames = start_picture_frames(choice);
    // A frame brought down while decoded keeps the picture's aspect, and is
    // still larger than any block.
    PictureRead read = read_picture(bytes, frame_size_wanted(), budget, [&](const PictureFrame &frame) {
        return take_picture_frame(frames, frame, choice, room, budget);
    });
    if (read.failure) {
        Failure failure = failure_of(read.failure, name, read.width, read.height);
        // A library that could not be loaded is named in its place.
        if (read.failure.what != Failed::library_missing)
            failure.format = format_name(read.format);
        return failure;
    }
    add_depth_blocks(o, name, frames.cells, frames.repeats, blocks, notes);
    return Failure();
}

// A clip streams from its input, its first bytes read already; each frame
// comes at its block's size, opaque.
Failure map_video(const MapOptions &o, const char *name, const OpenInput &input, const Bytes &head, Budget &budget,
                  CellSize room, std::vector<Grid> &blocks, MapNotes &notes)
{
    std::vector<PictureCells> frames;
    VideoSource source;
    source.fd = input.fd;
    source.head = &head;
    Progress progress = start_progress();
    VideoCalls calls;
    calls.size = [&](int width, int height) { return block_size(width, height, 2, true, o.size, room); };
    calls.frame = [&](const Grid &grey) {
        const Failed fault = take_block(budget, static_cast<long long>(grey.width) * grey.height);
        if (fault != Failed::nothing)
            return fault;
        PictureCells cells;
        cells.shown = grey;
        cells.alpha = Grid(grey.width, grey.height, 255);
        frames.push_back(std::move(cells));
        return Failed::nothing;
    };
    calls.progress = [&](int done, int total) { show_progress(progress, done, total); };
    const int room_left = budget.bounds.blocks - budget.blocks;
    const VideoRead read = read_video(source, o.cut, room_left, calls);
    clear_progress(progress);
    if (read.failure.what == Failed::video_too_long)
        return failure_of(read.failure, name, static_cast<long>(read.frames_wanted), room_left);
    if (read.failure)
        return failure_of(read.failure, name, read.width, read.height);
    if (read.frames_skipped > 0)
        notes.skipped.push_back({name, read.frames_skipped});
    add_depth_blocks(o, name, frames, {}, blocks, notes);
    return Failure();
}

// A PNG with an animation control chunk before its image data: an APNG,
// whose frames the PNG decoder does not give, but the video reader does.
bool is_animated_png(const Bytes &b)
{
    std::size_t at = 8;
    while (at + 8 <= b.size()) {
        const std::size_t length = (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) |
                                   (std::size_t{b[at + 2]} << 8) | std::size_t{b[at + 3]};
        const unsigned char *type = b.data() + at + 4;
        if (std::memcmp(type, "acTL", 4) == 0)
            return true;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > b.size())
            return false;
        at += 12 + length;
    }
    return false;
}

// A picture is told by its format's first bytes; what no picture format
// claims and reads as a clip is one. Anything else is read whole as a
// picture, whose reader names what it is not.
Failure map_picture_or_video(const MapOptions &o, const char *name, Budget &budget, CellSize room,
                             std::vector<Grid> &blocks, MapNotes &notes)
{
    // Enough for the containers to know themselves by.
    const std::size_t head_bytes = std::size_t{1} << 16;
    OpenInput input;
    Failed fault = open_input(name, input);
    Bytes bytes;
    if (fault == Failed::nothing)
        fault = read_more(input, head_bytes, false, bytes);
    Failure failure = failure_of(fault, name);
    const PictureFormat format = fault == Failed::nothing ? format_of_picture(bytes) : PictureFormat::unknown;
    const bool clip = format == PictureFormat::unknown || (format == PictureFormat::png && is_animated_png(bytes));
    if (fault == Failed::nothing && clip && looks_like_video(bytes)) {
        failure = map_video(o, name, input, bytes, budget, room, blocks, notes);
    } else if (fault == Failed::nothing) {
        fault = read_more(input, budget.bounds.input_bytes, true, bytes);
        failure = fault == Failed::nothing ? map_picture(o, name, bytes, budget, room, blocks, notes)
                                           : failure_of(fault, name);
    }
    close_input(input);
    return failure;
}

Failure map_art(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, CellSize room,
                std::vector<Grid> &blocks)
{
    ArtDepths depths;
    depths.far_plane = o.range.farthest;
    depths.ink = o.ink >= 0 ? o.ink : o.range.nearest;
    ArtPlace place;
    place.chosen = o.size;
    place.room = room;
    place.margin = o.margin >= 0 ? o.margin : usual_art_margin(depths.far_plane);
    place.far_plane = depths.far_plane;
    ArtRead read = read_art(bytes, depths, budget, [&](const Grid &digits) {
        blocks.push_back(place_art(digits, place));
        return Failed::nothing;
    });
    return failure_of(read.failure, name, read.width, read.height);
}

Failure reveal_listing(const char *name, const Bytes &bytes, Budget &budget, DepthMap &map)
{
    const ListingRead read = reveal_listings(bytes, budget, map);
    return failure_of(read.failure, name, read.line);
}

Failure map_inputs(const MapOptions &options, const Bounds &bounds, DepthMap &map, MapNotes &notes)
{
    const CellSize room = options.largest ? largest_block() : terminal_room();
    static const char *const from_standard_input[] = {standard_input_name};
    std::vector<const char *> names = options.names;
    if (names.empty())
        names.assign(from_standard_input, from_standard_input + 1);
    Budget budget;
    budget.bounds = bounds;
    Bytes bytes;
    std::vector<Grid> blocks;  // of pictures and art; a listing's go straight to the map
    for (const char *name : names) {
        if (options.source == MapSource::pictures) {
            const Failure failure = map_picture_or_video(options, name, budget, room, blocks, notes);
            if (failure)
                return failure;
            continue;
        }
        const Failed read = read_input(name, bounds.input_bytes, bytes);
        if (read != Failed::nothing)
            return failure_of(read, name);
        const Failure failure = options.source == MapSource::art ? map_art(options, name, bytes, budget, room, blocks)
                                                                 : reveal_listing(name, bytes, budget, map);
        if (failure)
            return failure;
    }
    add_even_blocks(blocks, options.range.farthest, map);
    return Failure();
}

}  // namespace

Failure make_map(const MapOptions &options, const Bounds &bounds, DepthMap &map, MapNotes &notes)
{
    // The one place where running out of memory, wherever the libraries
    // or the containers met it, becomes a failure like any other.
    try {
        return map_inputs(options, bounds, map, notes);
    } catch (const std::bad_alloc &) {
        Failure failure;
        failure.what = Failed::out_of_memory;
        return failure;
    }
}

}  // namespace kiromap
