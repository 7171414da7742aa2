#include "kiromap/make_map.h"

#include "kiromap/art_reader.h"
#include "kiromap/listing_reader.h"
#include "kiromap/picture_reader.h"
#include "kiromap/reveal.h"
#include "kiromap/scaling.h"

#include <string>
#include <vector>

namespace kiromap {

namespace {

Failure failure_of(Fault fault, const char *name, int first = 0, int second = 0)
{
    Failure failure;
    failure.fault = fault;
    failure.name = name;
    failure.numbers[0] = first;
    failure.numbers[1] = second;
    return failure;
}

Failure map_picture(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, DepthMap &map)
{
    PictureRead read = read_picture(bytes, o.inverted, budget, [&](const Grid &nearness) {
        CellSize size = block_size(nearness.width, nearness.height, 2, true, o.size);
        add_block(map, depth_digits(scale_grid(nearness, size.width, size.rows), o.range));
        return Fault::none;
    });
    return failure_of(read.fault, name, read.width, read.height);
}

Failure map_art(const MapOptions &o, const char *name, const Bytes &bytes, Budget &budget, DepthMap &map)
{
    ArtDepths depths;
    depths.far_plane = o.range.farthest;
    depths.ink = o.ink >= 0 ? o.ink : o.range.nearest;
    ArtRead read = read_art(bytes, depths, budget, [&](const Grid &digits) {
        CellSize size = block_size(digits.width, digits.height, 1, false, o.size);
        add_block(map, scale_grid(digits, size.width, size.rows));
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

Failure make_map(const MapOptions &options, const Bounds &bounds, DepthMap &map)
{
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
            failure = map_picture(options, name, bytes, budget, map);
            break;
        case MapSource::art:
            failure = map_art(options, name, bytes, budget, map);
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
