// The map from the inputs the command line names, one block a frame in the
// order given: pictures, text art or listings to reveal.
#pragma once

#include "kiromap/command_line.h"
#include "kiromap/depth/depth_map.h"
#include "kiromap/input/bounds.h"
#include "results/outcome.h"

#include <vector>

namespace kiromap {

// A picture whose map stands nearly all at one depth: the map is written,
// but the user is told.
struct FlatPicture {
    const char *name;
    int digit;
};

// A clip some of whose pictures could not be decoded: they were skipped,
// the one before shown in their place.
struct SkippedFrames {
    const char *name;
    int count;
};

// What the user is told about a map made well.
struct MapNotes {
    std::vector<FlatPicture> flat;
    std::vector<SkippedFrames> skipped;
};

// The first failure stops the run; the map is then not to be written.
// Blocks are sized to fit the terminal the user sits at, or kiroman's
// largest block when the options say so; the blocks of pictures and art
// are then all made the largest one's size, each centred on the far plane.
// An animation gives a block for each moment of its pace, as a clip does.
// Memory that runs out on the way is out_of_memory: nothing is thrown.
Failure make_map(const MapOptions &options, const Bounds &bounds, DepthMap &map, MapNotes &notes);

}  // namespace kiromap
