// The one run of rds2cast: the command line, the recording, the conversion,
// and what is written. Messages go to the message screen (standard error);
// standard output, or the file -o names, gets the whole of what is made
// once it is made, or nothing.
#pragma once

namespace rds2cast {

[[noreturn]] void run_rds2cast(int argc, const char *const *argv);

}  // namespace rds2cast
