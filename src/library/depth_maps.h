// Depth maps from pictures already decoded (by the page's browser, say), as
// kiromap makes them from the same pixels, and the map a listing hides.
// Each call writes the map to the sink it is given, as kiromap writes it to
// a file, and returns its outcome; none ends the process.
#pragma once

#include "results/outcome.h"
#include "results/sink.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The frames of a picture or a clip: each width x height pixels of RGBA,
// row by row, with the time it is shown for.
struct DecodedPictures {
    int width = 0;
    int height = 0;
    std::vector<const std::uint8_t *> rgba;  // a frame each
    std::vector<long> milliseconds;          // a frame each; 0 for a still
};

// What kiromap's options would choose; the defaults are its own.
struct DepthOptions {
    int columns = 0;  // 0: as kiromap chooses for no terminal
    int lines = 0;
    bool photo = false;  // the picture is a photo: its subject stands out
    bool invert = false;
};

Outcome make_depth_map(const DecodedPictures &pictures, const DepthOptions &options, Sink &map);

// The depth map a stereogram's listing hides, as `kiromap --reveal` gives it.
Outcome reveal_depth_map(std::string_view listing, Sink &map);
