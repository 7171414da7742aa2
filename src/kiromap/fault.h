// What can stop a run of kiromap short of a map. Each reader answers with
// one, and the run reports it once, at its end (kiromap/report.h): nothing of
// the map is written then.
#pragma once

namespace kiromap {

enum class Fault {
    none,
    input_missing,
    input_unreadable,
    input_too_large,
    picture_unknown,
    picture_corrupt,
    picture_too_large,  // width and height in the failure's numbers
    art_too_large,      // width and height in the failure's numbers
    not_a_listing,      // the line in the failure's first number
    nothing_to_map,
    too_many_blocks,
    frames_too_large,
};

struct Failure {
    Fault fault = Fault::none;
    const char *name = "";  // the input as named on the command line
    int numbers[2] = {0, 0};
};

}  // namespace kiromap
