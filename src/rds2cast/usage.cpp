#include "rds2cast/usage.h"

#include "console/screen.h"
#include "rds2cast/conversion.h"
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
    show_message(msg_cast_usage_help);
    show_message(msg_cast_usage_hold, static_cast<int>(first_frame_hold / 1000));
}

}  // namespace rds2cast
