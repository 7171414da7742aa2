// A recording made into what can be shared, as rds2cast makes it: an
// asciicast, an animated SVG, a GIF or a page that plays the cast. The call
// writes it to the sink, whole or not at all, and returns its outcome; it
// never ends the process, and nothing it meets is thrown out of it.
#pragma once

#include "rds2cast/conversion/cast_formats.h"
#include "rds2cast/writers/gif.h"
#include "results/outcome.h"
#include "results/sink.h"

#include <string>
#include <string_view>

using rds2cast::CastFormat;

struct CastOptions {
    CastFormat format = CastFormat::asciicast;
    int pace = 5;        // as /V: 1 slowest .. 9 fastest, 0 no pause
    rds2cast::GifLook gif;  // a GIF's cell and whether it loops, as --cell and --once
    // The recording's name as rds2cast would be given it: the title is made
    // of it as rds2cast makes it, and a failure names it as its input (so
    // it outlives the outcome).
    std::string name = "recording.rds";
};

// The bytes `rds2cast [option] /V<pace> NAME` writes for the recording, to
// the sink. A failure is one of the conversion's (not_a_recording,
// recording_cut_short, output_too_large, and a GIF's font_missing,
// picture_too_many_pixels, out_of_memory with "gif" for its format,
// no_frame), writer_missing when this build cannot make the format (its
// name in format), command_line_refused for a pace rds2cast refuses or a
// GIF's cell outside its bounds, out_of_memory, or output_unwritable when
// the sink takes not all of it; the status is then 1, rds2cast's.
Outcome make_cast(std::string_view recording, const CastOptions &options, Sink &out);
