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
    show_message(msg_cast_usage_svg);
    show_message(msg_cast_usage_gif);
    show_message(msg_cast_usage_html);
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
