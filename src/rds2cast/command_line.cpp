#include "rds2cast/command_line.h"

#include "base/option_argument.h"

#include <cstring>

namespace {

// /V alone, or with a digit: the digit's pause between later frames.
bool read_pace(const char *option, long &frame_delay)
{
    if (option[1] != 'V' && option[1] != 'v')
        return false;
    if (option[2] == '\0') {
        frame_delay = 0;
        return true;
    }
    if (option[2] < '1' || option[2] > '9' || option[3] != '\0')
        return false;
    frame_delay = (10 - (option[2] - '0')) * milliseconds_per_delay_step;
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
