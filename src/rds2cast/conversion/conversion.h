// Converting a recording: its frames found as playback finds them
// (record/recording_pieces.h), each piece given to a terminal as /V gives
// it (terminal/terminal_filter.h, line feeds as CR LF, in UTF-8), framed by
// the terminal's autowrap off and on as a run on a terminal is, and written
// as an asciicast, an animated SVG or GIF, or a page that plays the cast,
// at a chosen pace.
#pragma once

#include "base/frame_pause.h"
#include "results/outcome.h"
#include "rds2cast/conversion/cast_formats.h"
#include "rds2cast/writers/gif.h"
#include "system/text_input.h"

#include <cstddef>
#include <string>

namespace rds2cast {

// The pauses of playback, in milliseconds. The first frame is held in place
// of the key playback waits for there: 3 s gives time to fuse the guide
// row's asterisks before the picture moves, at any pace, and is short
// enough that a cast does not seem to have stopped. The last frame stands
// as long, before a player or an image that loops shows the first again.
constexpr long first_frame_hold = 3000;
constexpr long last_frame_hold = first_frame_hold;
// /V5, the middle pace, when none is asked for.
constexpr long default_frame_delay = 5 * milliseconds_per_delay_step;

struct ConversionOptions {
    CastFormat format = CastFormat::asciicast;
    long frame_delay = default_frame_delay;  // after every later frame: 900 (/V1) .. 100 (/V9), 0 (/V)
    GifLook gif;
};

// What is made is held in memory until it is written whole, so it is
// bounded (a GIF's frames, kept until it is drawn, and the image of the
// frame it draws, with it): 32 MiB is a cast of a recording of some 4000
// frames of 40 full rows each. It is held once, in room given it at the
// start; with what it is made from, rds2cast then takes at most 33 MiB more
// than for a recording of almost nothing.
constexpr std::size_t max_conversion_output = std::size_t{32} << 20;

// Reads the source to its end. out gets what is made when the conversion
// succeeds and is left empty otherwise. A failure is not_a_recording (it
// does not begin as a recording does), recording_cut_short (it ends before
// the 0x1A that ends every recording), input_unreadable, output_too_large
// (what it would give is over the limit), or one of a writer's
// (writers/writer.h), the library's own words with it; its input is left
// for the caller to name.
Failure convert_recording(TextInput &source, const ConversionOptions &options, const std::string &title,
                          std::string &out, std::size_t output_limit = max_conversion_output);

}  // namespace rds2cast
