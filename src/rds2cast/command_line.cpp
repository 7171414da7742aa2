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

// --cell=WxH: a GIF's cell, in pixels, within its bounds.
bool read_cell(const char *option, GifLook &look)
{
    static const char prefix[] = "--cell=";
    if (std::strncmp(option, prefix, sizeof prefix - 1) != 0)
        return false;
    int sizes[2] = {0, 0};  // each read up to past the larger bound
    const char *p = option + sizeof prefix - 1;
    for (int i = 0; i < 2; ++i) {
        if (*p < '0' || *p > '9')
            return false;
        while (*p >= '0' && *p <= '9' && sizes[i] <= max_gif_cell_height)
            sizes[i] = sizes[i] * 10 + (*p++ - '0');
        if (*p != (i == 0 ? 'x' : '\0'))
            return false;
        ++p;
    }
    GifLook asked = look;
    asked.cell_width = sizes[0];
    asked.cell_height = sizes[1];
    if (!gif_cell_within_bounds(asked))
        return false;
    look = asked;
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
        } else if (const CastFormatRow *format = cast_format_asked(arg)) {
            command.options.format = format->format;
        } else if (std::strcmp(arg, "--once") == 0) {
            command.options.gif.once = true;
        } else if (std::strcmp(arg, "--verbose") == 0) {
            command.verbose = true;
        } else if (std::strncmp(arg, "--cell", 6) == 0) {
            if (!read_cell(arg, command.options.gif)) {
                command.bad_option = arg;
                return CommandLineFault::bad_option;
            }
        } else if (std::strcmp(arg, "-o") == 0 || std::strncmp(arg, "--output", 8) == 0) {
            // The name follows -o as the next argument, --output after "=";
            // an empty one names nothing.
            const char *output = arg[1] == 'o' ? (i + 1 < argc ? argv[++i] : nullptr)
                                 : arg[8] == '=' ? arg + 9 : nullptr;
            if (!output || output[0] == '\0') {
                command.bad_option = arg;
                return CommandLineFault::bad_option;
            }
            command.output_name = output;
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
