// The browser's side: a page has no terminal, no signals and no keyboard of
// a process. The library's calls never wait nor read keys (their seams give
// them), so what is here only has to say so: nothing is a terminal, no break
// ever comes, and a wait returns at once rather than block the page's one
// thread.
#include "system/terminal.h"

#include "system/system.h"

#include <cstdlib>
#include <unistd.h>

void catch_breaks() {}

TerminalFound take_over_terminal()
{
    return TerminalFound{};
}

TerminalFound look_at_message_terminal(int)
{
    return TerminalFound{};
}

TerminalEncoding look_at_message_locale()
{
    return TerminalEncoding::utf8;
}

void remove_beside_at_break() {}

bool names_in_shift_jis()
{
    return false;
}

void on_stop(void (*)(), void (*)()) {}

const char *in_users_language(const char *text)
{
    return text;
}

void restore_terminal() {}

bool await_input_or_break(int, long)
{
    return true;
}

long read_or_break(int fd, void *buffer, std::size_t size)
{
    return read_descriptor(fd, buffer, size);
}

long write_or_break(int fd, const void *bytes, std::size_t size, long)
{
    return write_descriptor(fd, bytes, size);
}

bool is_keyboard_terminal(int)
{
    return false;
}

long read_typed_or_break(int fd, void *buffer, std::size_t size)
{
    return read_descriptor(fd, buffer, size);
}

void await_time_or_break(long) {}

int take_pending_break()
{
    return 0;
}

bool break_came()
{
    return false;
}

bool take_refresh_request()
{
    return false;
}

int take_last_break()
{
    return 0;
}

int read_keyboard_byte(int fd)
{
    unsigned char byte;
    return read(fd, &byte, 1) == 1 ? byte : -1;
}

void end_by_break(int signal_number)
{
    std::_Exit(128 + signal_number);
}
