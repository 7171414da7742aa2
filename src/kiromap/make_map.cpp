#include "kiromap/make_map.h"

#include "kiromap/art_layout.h"
#include "kiromap/art_reader.h"
#include "kiromap/listing_reader.h"
#include "kiromap/nearness.h"
#include "kiromap/picture_reader.h"
#include "kiromap/reveal.h"
#include "kiromap/scaling.h"
#include "stereogram/cell_rule.h"

#include <algorithm>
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

// The frames of one picture are brought to their blocks' size first, and
// made depth by one rule for them all.
Failure map_picture(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, CellSize room,
                    DepthMap &map, MapNotes &notes)
{
    std::vector<PictureCells> frames;
    // A frame brought down while decoded keeps the picture's aspect, and is
    // still larger than any block.
    PictureRead read = read_picture(bytes, frame_size_wanted(), budget, [&](const PictureFrame &frame) {
        CellSize size = block_size(frame.width, frame.height, 2, true, o.size, room);
        frames.push_back(picture_cells(frame, size.width, size.rows));
        return Fault::none;
    });
    if (read.fault != Fault::none) {
        Failure failure = failure_of(read.fault, name, read.width, read.height);
        failure.format = format_name(read.format);
        return failure;
    }
    const NearnessRule rule = nearness_rule(frames, o.inverted, o.absolute, level_count(o.range));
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
    return Failure();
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
        Fault fault = read_input(name, bounds.input_bytes, bytes);
        if (fault != Fault::none)
            return failure_of(fault, name);
        Failure failure;
        switch (options.source) {
        case MapSource::pictures:
            failure = map_picture(options, name, bytes, budget, room, map, notes);
            break;
        case MapSource::art:
            failure = map_art(options, name, bytes, budget, room, map);
            break;
        case MapSource::listing:
            failure = reveal_listing(name, bytes, budget, map);
            break;
        }
        if (failure.fault != Fault::none)
            return failure;
    }
    return Failure();
}

}  // namespace kiromap
