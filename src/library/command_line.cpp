/*
 * Fills a Run from the arguments and then opens the source they name. Both public functions return
 * true when the run may go on; on a refusal the message is shown first and the result of end_run
 * is handed back. open_named_source needs the name that parse_command_line stored, so it comes
 * second.
 */
#include "library/command_line.h"

#include "messages/messages.h"
#include "base/option_argument.h"
#include "base/ending.h"
#include "console/files.h"
#include "console/screen.h"
#include "stereogram/view_delay.h"

#include <cstring>

static bool refuse(Run &run, Message message)
{
    show_message(message);
    return end_run(run, RunEnd::refused_with_usage);
}

// Works on ASCII letters alone, whatever the locale: v (118) becomes V (86), and other bytes come
// back unchanged.
static unsigned char ascii_upper(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

static bool parse_option(Run &run, const char *arg)
{
    RunOptions &options = run.options;
    unsigned char letter = ascii_upper(arg[1]);
    // Only /V takes a third character (its speed digit).
    if (arg[1] != '\0' && arg[2] != '\0' && letter != 'V')
        return refuse(run, msg_bad_option);
    switch (letter) {
    case 'K':
        options.step_mode = 1;
        break;
    case 'P':
        options.first_frame_only = 1;
        break;
    case 'S':
        options.save_recording = 1;
        break;
    case 'V': {
        options.view_recording = 1;
        int delay = 0;
        // What follows the letter is passed on as it stands, so /V7 hands over "7" and /V alone an
        // empty string.
        if (!read_view_delay(arg + 2, delay))
            return refuse(run, msg_bad_option);
        options.view_delay = static_cast<std::int16_t>(delay);
        break;
    }
    default:
        return refuse(run, msg_bad_option);
    }
    return true;
}

bool parse_command_line(Run &run, int argc, const char *const *argv)
{
    // The program's name alone: the usage text, and nothing else.
    if (argc <= 1)
        return end_run(run, RunEnd::refused_with_usage);
    // Counted before any argument is read, so a sixth one refuses the line even if it only repeats
    // an option.
    if (argc - 1 > 5)
        return refuse(run, msg_bad_option);
    // Emptied first, so that a line of options alone is caught by the test after the loop.
    run.source_name[0] = '\0';
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (is_option_argument(arg)) {
            if (!parse_option(run, arg))
                return false;
            continue;
        }
        // A later name replaces an earlier one; an empty one empties it.
        if (std::strlen(arg) >= sizeof run.source_name)
            return refuse(run, msg_name_too_long);
        std::strcpy(run.source_name, arg);
    }
    if (run.source_name[0] == '\0')
        return refuse(run, msg_no_source_name);
    return true;
}

bool open_named_source(Run &run)
{
    switch (open_source(run.source, run.source_name)) {
    case SourceOpen::opened:
        return true;
    case SourceOpen::missing:
        show_message(msg_source_not_found, run.source_name);
        return end_run(run, RunEnd::refused_with_usage);
    case SourceOpen::unreadable:
        show_message(msg_source_unreadable, run.source_name);
        return end_run(run, RunEnd::refused);
    case SourceOpen::interrupted:
        // A break came while the open waited: the run ends by it.
        return run_goes_on(run) && end_run(run, RunEnd::refused);
    }
    return true;
}
