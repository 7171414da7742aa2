#include "messages/usage.h"

#include "messages/messages.h"
#include "console/screen.h"

void print_usage()
{
    // The version comes from the build (the project's version).
    show_message(msg_usage_title, KIROMAN_VERSION);
    show_message(msg_usage_syntax);
    show_message(msg_usage_step);
    show_message(msg_usage_first);
    show_message(msg_usage_save);
    show_message(msg_usage_view);
    show_message(msg_usage_name);
}
