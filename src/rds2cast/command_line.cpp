#include "rds2cast/command_line.h"

#include "base/option_argument.h"
#include "stereogram/view_delay.h"

#include <cstring>

namespace rds2cast {

namespace {

// /V in the forms playback takes: its pause between later frames.
bool read_pace(const char *option, long &frame_delay)
{
    int steps = 0;
    if ((option[1] != 'V' && option[1] != 'v') || !read_view_delay(option + 2, steps))
        return false;
    frame_delay = steps * milliseconds_per_delay_step;
    return true;
}

}  // namespace

CommandLineFault read_cast_command(int argc, const char *const *argv, CastCommand &command)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '\0')
            continue;  // an empty argument names nothing
        if (std::strcmp(arg, "--help") == 0) {
            command.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            command.version = true;
        } else if (std::strcmp(arg, "--svg") == 0) {
            command.options.format = ConversionFormat::svg;
        } else if (is_option_argument(arg)) {
            if (!read_pace(arg, command.options.frame_delay)) {
                command.bad_option = arg;
                return CommandLineFault::bad_option;
            }
        } else if (command.recording_name) {
            return CommandLineFault::second_name;
        } else {
            command.recording_name = arg;
        }
    }
    if (!command.recording_name && !command.help && !command.version)
        return CommandLineFault::no_name;
    return CommandLineFault::none;
}

}  // namespace rds2cast
