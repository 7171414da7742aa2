// The one run of rds2cast: the command line, the recording, its conversion
// into an asciicast, an animated SVG, a GIF or an HTML page, and what is
// written. Messages go to the message screen (standard error), a failure's
// with the library's own reason under --verbose; standard output, or the
// file -o names, gets the whole of what is made once it is made, or nothing.
#pragma once

namespace rds2cast {

[[noreturn]] void run_rds2cast(int argc, const char *const *argv);

}  // namespace rds2cast
