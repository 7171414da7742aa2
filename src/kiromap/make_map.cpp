#include "kiromap/make_map.h"

#include "kiromap/art_layout.h"
#include "kiromap/art_reader.h"
#include "kiromap/listing_reader.h"
#include "kiromap/nearness.h"
#include "kiromap/picture_reader.h"
#include "kiromap/progress.h"
#include "kiromap/reveal.h"
#include "kiromap/scaling.h"
#include "kiromap/video_reader.h"
#include "stereogram/cell_rule.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kiromap {

namespace {

// A map with this share of its cells (in hundredths) at one depth shows
// next to nothing.
constexpr long long flat_percent = 98;

Failure failure_of(Fault fault, const char *name, int first = 0, int second = 0)
{
    Failure failure;
    failure.fault = fault;
    failure.name = name;
    failure.numbers[0] = first;
    failure.numbers[1] = second;
    return failure;
}

// The frames of one picture or clip, brought to their blocks' size, made
// depth by one rule for them all, so that the depth does not flicker from
// frame to frame.
void add_depth_blocks(const MapOptions &o, const char *name, const std::vector<PictureCells> &frames, DepthMap &map,
                      MapNotes &notes)
{
    const NearnessRule rule = nearness_rule(frames, o.inverted, o.absolute, level_count(o.range), o.kind);
    long long digit_cells[depth_levels] = {};
    long long cells = 0;
    for (const PictureCells &frame : frames) {
        const Grid digits = depth_digits(nearness_of(frame, rule), o.range);
        for (unsigned char d : digits.cells)
            ++digit_cells[d];
        cells += static_cast<long long>(digits.cells.size());
        add_block(map, digits);
    }
    const long long *most = std::max_element(digit_cells, digit_cells + depth_levels);
    if (*most * 100 >= cells * flat_percent)
        notes.flat.push_back({name, static_cast<int>(most - digit_cells)});
}

Failure map_picture(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, CellSize room,
                    DepthMap &map, MapNotes &notes)
{
    std::vector<PictureCells> frames;
    // A frame brought down while decoded keeps the picture's aspect, and is
    // still larger than any block.
    PictureRead read = read_picture(bytes, frame_size_wanted(), budget, [&](const PictureFrame &frame) {
        CellSize size = block_size(frame.width, frame.height, 2, true, o.size, room);
        // A subject is looked for in a still: an animation keeps its
        // brightness, which holds its depth from frame to frame.
        const bool still = frames.empty();
        const PictureKind kind = o.absolute || !still ? PictureKind::depth : o.kind;
        frames.push_back(picture_cells(frame, size.width, size.rows, kind));
        return Fault::none;
    });
    if (read.fault != Fault::none) {
        Failure failure = failure_of(read.fault, name, read.width, read.height);
        failure.format = format_name(read.format);
        return failure;
    }
    add_depth_blocks(o, name, frames, map, notes);
    return Failure();
}

// A clip streams from its input, its first bytes read already; each frame
// comes at its block's size, opaque.
Failure map_video(const MapOptions &o, const char *name, const OpenInput &input, const Bytes &head, Budget &budget,
                  CellSize room, DepthMap &map, MapNotes &notes)
{
    std::vector<PictureCells> frames;
    VideoSource source;
    source.fd = input.fd;
    source.head = &head;
    Progress progress = start_progress();
    VideoCalls calls;
    calls.size = [&](int width, int height) { return block_size(width, height, 2, true, o.size, room); };
    calls.frame = [&](const Grid &grey) {
        const Fault fault = take_frame(budget, static_cast<long long>(grey.width) * grey.height);
        if (fault != Fault::none)
            return fault;
        PictureCells cells;
        cells.shown = grey;
        cells.alpha = Grid(grey.width, grey.height, 255);
        frames.push_back(std::move(cells));
        return Fault::none;
    };
    calls.progress = [&](int done, int total) { show_progress(progress, done, total); };
    const int room_left = budget.bounds.blocks - budget.blocks;
    const VideoRead read = read_video(source, o.cut, room_left, calls);
    clear_progress(progress);
    if (read.fault == Fault::video_too_long)
        return failure_of(read.fault, name, static_cast<int>(read.frames_wanted), room_left);
    if (read.fault != Fault::none)
        return failure_of(read.fault, name, read.width, read.height);
    if (read.frames_skipped > 0)
        notes.skipped.push_back({name, read.frames_skipped});
    add_depth_blocks(o, name, frames, map, notes);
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
Failure map_picture_or_video(const MapOptions &o, const char *name, Budget &budget, CellSize room, DepthMap &map,
                             MapNotes &notes)
{
    // Enough for the containers to know themselves by.
    const std::size_t head_bytes = std::size_t{1} << 16;
    OpenInput input;
    Fault fault = open_input(name, input);
    Bytes bytes;
    if (fault == Fault::none)
        fault = read_more(input, head_bytes, false, bytes);
    Failure failure = failure_of(fault, name);
    const PictureFormat format = fault == Fault::none ? format_of_picture(bytes) : PictureFormat::unknown;
    const bool clip = format == PictureFormat::unknown || (format == PictureFormat::png && is_animated_png(bytes));
    if (fault == Fault::none && clip && looks_like_video(bytes)) {
        failure = map_video(o, name, input, bytes, budget, room, map, notes);
    } else if (fault == Fault::none) {
        fault = read_more(input, budget.bounds.input_bytes, true, bytes);
        failure = fault == Fault::none ? map_picture(o, name, bytes, budget, room, map, notes) : failure_of(fault, name);
    }
    close_input(input);
    return failure;
}

Failure map_art(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, CellSize room, DepthMap &map)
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
        add_block(map, place_art(digits, place));
        return Fault::none;
    });
    return failure_of(read.fault, name, read.width, read.height);
}

Failure reveal_listing(const char *name, const Bytes &bytes, Budget &budget, DepthMap &map)
{
    std::vector<std::string> revealed;
    ListingRead read = read_listing(bytes, budget, [&](const std::string *rows, int count) {
        revealed.clear();
        for (int r = 0; r < count; ++r)
            revealed.push_back(reveal_row(rows[r], r));
        add_block(map, revealed.data(), count);
        return Fault::none;
    });
    return failure_of(read.fault, name, read.line);
}

}  // namespace

Failure make_map(const MapOptions &options, const Bounds &bounds, DepthMap &map, MapNotes &notes)
{
    const CellSize room = options.largest ? largest_block() : terminal_room();
    static const char *const from_standard_input[] = {standard_input_name};
    std::vector<const char *> names = options.names;
    if (names.empty())
        names.assign(from_standard_input, from_standard_input + 1);
    Budget budget;
    budget.bounds = bounds;
    Bytes bytes;
    for (const char *name : names) {
        if (options.source == MapSource::pictures) {
            const Failure failure = map_picture_or_video(options, name, budget, room, map, notes);
            if (failure.fault != Fault::none)
                return failure;
            continue;
        }
        const Fault fault = read_input(name, bounds.input_bytes, bytes);
        if (fault != Fault::none)
            return failure_of(fault, name);
        const Failure failure = options.source == MapSource::art ? map_art(options, name, bytes, budget, room, map)
                                                                 : reveal_listing(name, bytes, budget, map);
        if (failure.fault != Fault::none)
            return failure;
    }
    return Failure();
}

}  // namespace kiromap
