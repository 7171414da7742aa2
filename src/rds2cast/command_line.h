// rds2cast's command line: the pace as playback's (/V, /V1 .. /V9, with "/"
// or "-" and in either case), the format by its option (conversion/
// cast_formats.def; the last given counts), a GIF's --cell=WxH and --once, the output file (-o FILE or
// --output=FILE; the last given counts), --verbose, --help, --version, and
// one recording's name.
#pragma once

#include "rds2cast/conversion/conversion.h"

namespace rds2cast {

enum class CommandLineFault { none, bad_option, no_name, second_name };

struct CastCommand {
    ConversionOptions options;
    bool help = false;
    bool version = false;
    bool verbose = false;  // a failure's message adds the library's own reason
    const char *bad_option = nullptr;  // the option at fault, for bad_option
    const char *recording_name = nullptr;
    const char *output_name = nullptr;  // none: standard output
};

CommandLineFault read_cast_command(int argc, const char *const *argv, CastCommand &command);

}  // namespace rds2cast
