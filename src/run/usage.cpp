#include "run/usage.h"

#include "console/screen.h"
#include "run/messages.h"

static const char version_text[] = "1.00";

void print_usage()
{
    show_message(msg_usage_title, version_text);
    show_message(msg_usage_syntax);
    show_message(msg_usage_step);
    show_message(msg_usage_first);
    show_message(msg_usage_save);
    show_message(msg_usage_view);
    show_message(msg_usage_name);
}
