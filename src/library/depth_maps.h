// Depth maps from pictures already decoded (by the page's browser, say), as
// kiromap makes them from the same pixels, and the map a listing hides.
// Each call writes the map to the sink it is given, as kiromap writes it to
// a file (its lines ending in CR LF), and returns its outcome; none ends the
// process or throws, and memory that runs out is out_of_memory. What
// kiromap would say beside a map made well (a picture that shows next to
// nothing) is not given.
#pragma once

#include "results/outcome.h"
#include "results/sink.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The frames of a picture or an animation: each width x height pixels of
// RGBA, 8 bits a channel, row by row (width x height x 4 bytes), with the
// time it is shown for.
struct DecodedPictures {
    int width = 0;
    int height = 0;
    std::vector<const std::uint8_t *> rgba;  // a frame each
    // A frame each, as the file says (0 where it says nothing, which is shown
    // for 100 ms, as browsers show it). A picture of one frame is a still,
    // whatever its time.
    std::vector<long> milliseconds;
};

// What kiromap reads a still picture as (its --as): either, as its colours
// tell; a photo, whose subject stands out; or a picture whose brightness is
// its depth. An animation is always read by its brightness.
enum class PictureReading { automatic, photo, depth };

// What kiromap's options would choose; the defaults are its own.
struct DepthOptions {
    // --width and --rows; 0: from the aspect (both 0: the most that fits a
    // terminal of 80 x 24, as kiromap takes with no terminal).
    int columns = 0;
    int lines = 0;
    PictureReading reading = PictureReading::automatic;
    bool invert = false;  // --invert
};

// The map kiromap writes for a picture whose decoder gives these pixels (a
// lossless one: PNG, GIF), at the same size and run with no terminal. A
// picture of no frame is picture_empty; a size of none, frames of no pixels
// or a time missing picture_corrupt; past kiromap's bounds picture_too_large
// and animation_too_large (width and height in the numbers), too_many_blocks
// and frames_too_large; a sink that takes no more output_unwritable.
Outcome make_depth_map(const DecodedPictures &pictures, const DepthOptions &options, Sink &map);

// The map `kiromap --art` writes for text art (a word drawn in a FIGlet
// font, say) at its defaults (depths 0-2, the ink the nearest, the usual
// margin) and run with no terminal: art_not_text, art_too_large (width and
// height in the numbers), nothing_to_map, too_many_blocks, input_too_large
// past what kiromap reads of one input, output_unwritable.
Outcome make_art_map(std::string_view art, Sink &map);

// The depth map a stereogram's listing hides, as `kiromap --reveal` gives
// it: not_a_listing (the line in the first number), nothing_to_map,
// too_many_blocks, input_too_large past what kiromap reads of one input,
// output_unwritable.
Outcome reveal_depth_map(std::string_view listing, Sink &map);
