#include "rds2cast/usage.h"

#include "console/screen.h"
#include "rds2cast/conversion/conversion.h"
#include "rds2cast/messages.h"

namespace rds2cast {

void print_cast_usage()
{
    // The version comes from the build (the project's version).
    show_message(msg_cast_usage_title, KIROMAN_VERSION);
    show_message(msg_cast_usage_syntax);
    show_message(msg_cast_usage_pace);
    // Each format asked for by an option has its line.
#define KIROMAN_DEFAULT_CAST_FORMAT(name, needs, text, writer)
#define KIROMAN_CAST_FORMAT(name, option, needs, text, writer, usage, manual) show_message(usage);
#include "rds2cast/conversion/cast_formats.def"
#undef KIROMAN_CAST_FORMAT
#undef KIROMAN_DEFAULT_CAST_FORMAT
    show_message(msg_cast_usage_output);
    show_message(msg_cast_usage_verbose);
    show_message(msg_cast_usage_help);
    show_message(msg_cast_usage_version);
    show_message(msg_cast_usage_hold, static_cast<int>(first_frame_hold / 1000));
}

void print_cast_version()
{
    static const char line[] = "rds2cast " KIROMAN_VERSION "\n";
    show_text(line, sizeof line - 1);
}

}  // namespace rds2cast
