// kiromap's command line: options with two dashes, each value after "=" or
// as the next argument, -o with its value as the next argument, and the
// names of the inputs; "--" ends the options and "-" names standard input.
#pragma once

#include "kiromap/art/art_reader.h"
#include "kiromap/clips/video_reader.h"
#include "kiromap/depth/depth_levels.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/depth/nearness.h"

#include <vector>

namespace kiromap {

enum class MapSource { pictures, art, listing };

struct MapOptions {
    MapSource source = MapSource::pictures;
    bool inverted = false;
    bool absolute = false;  // brightness as it is, not spread over the range
    PictureKind kind = PictureKind::automatic;  // --as
    DepthRange range;
    int ink = -1;     // -1: the nearest digit of the range
    int margin = -1;  // -1: the art's usual margin
    SizeChoice size;
    bool largest = false;  // kiroman's largest block, not the terminal's
    VideoCut cut;          // the part of a clip taken, and its pace
    bool verbose = false;  // a failure's message adds the library's own reason
    std::vector<const char *> names;  // none: standard input (text art, listings)
    const char *output = nullptr;     // -o: the map's file; none: standard output
};

enum class CommandLineFault { none, help, version, bad_option, bad_value, missing_value, bad_combination, no_picture_name };

struct CommandLine {
    CommandLineFault fault = CommandLineFault::none;
    const char *option = "";  // the option at fault
    const char *value = "";   // its value, for bad_value
    MapOptions options;
};

// args are the arguments after the program's name.
CommandLine parse_command_line(int count, char **args);

}  // namespace kiromap
