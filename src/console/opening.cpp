#include "console/opening.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/seams.h"
#include "system/system.h"
#include "system/terminal.h"

void open_console(const Seams &given, int screen_fd)
{
    seams = given;
    attach_screen(screen_fd);
    restart_keyboard();
}

void open_terminal(const Seams &given)
{
    const TerminalFound found = take_over_terminal();
    open_console(given, standard_output);
    if (found.screen)
        show_screen_as_terminal(found.encoding);
    if (found.errors)
        show_errors_as_terminal(found.errors_in_utf8);
    if (found.keys != KeyBytes::single)
        decode_keys_as(found.keys);
    on_stop(leave_screen_for_stop, return_to_screen);
}

void open_message_screen(int fd)
{
    const TerminalFound found = look_at_message_terminal(fd);
    attach_screen(fd);
    keep_terminal_modes();
    if (found.screen)
        show_screen_as_terminal(found.encoding);
}

void open_message_screen_in_locale(int fd)
{
    open_message_screen(fd);
    if (screen_is_a_terminal())
        return;
    const TerminalEncoding encoding = look_at_message_locale();
    show_messages_in_utf8(encoding != TerminalEncoding::shift_jis);
    show_names_as_on_terminal(encoding);
}
