#include "kiromap/usage.h"

#include "console/screen.h"
#include "kiromap/messages.h"
#include "kiromap/pictures/picture_format.h"

namespace kiromap {

void show_map_usage()
{
    // The version comes from the build (the project's version).
    show_message(msg_map_usage_title, KIROMAN_VERSION);
    show_message(msg_map_usage_syntax);
    show_message(msg_map_usage_invert);
    show_message(msg_map_usage_absolute);
    show_message(msg_map_usage_as);
    show_message(msg_map_usage_depth);
    show_message(msg_map_usage_levels);
    show_message(msg_map_usage_width);
    show_message(msg_map_usage_rows);
    show_message(msg_map_usage_largest);
    show_message(msg_map_usage_fps);
    show_message(msg_map_usage_start);
    show_message(msg_map_usage_duration);
    show_message(msg_map_usage_art);
    show_message(msg_map_usage_ink);
    show_message(msg_map_usage_margin);
    show_message(msg_map_usage_reveal);
    show_message(msg_map_usage_output);
    show_message(msg_map_usage_verbose);
    show_message(msg_map_usage_help);
    show_message(msg_map_usage_version);
    show_message(msg_map_usage_formats, formats_read_here());
    show_message(msg_map_usage_name);
}

void show_map_version()
{
    static const char line[] = "kiromap " KIROMAN_VERSION "\n";
    show_text(line, sizeof line - 1);
}

}  // namespace kiromap
