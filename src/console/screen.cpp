#include "console/screen.h"

#include "console/terminal_sequences.h"
#include "console/run_exit.h"
#include "console/system.h"
#include "console/terminal_filter.h"
#include "console/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static TextOutput screen_output = {standard_output, false, false, 0, {}};
static bool screen_is_terminal = false;
static bool messages_in_utf8 = false;
static TerminalFilter terminal_filter;

void attach_screen(int fd)
{
    attach_output(screen_output, fd);
    screen_is_terminal = false;
    messages_in_utf8 = false;
    terminal_filter = TerminalFilter();
}

void show_screen_as_terminal(bool utf8_messages)
{
    screen_is_terminal = true;
    messages_in_utf8 = utf8_messages;
    terminal_filter.utf8 = utf8_messages;
}

static void put_on_screen(void *, const char *bytes, std::size_t size)
{
    put_text(screen_output, bytes, size);
}

static void show_bytes(const char *text, std::size_t size)
{
    if (screen_is_terminal)
        filter_for_terminal(terminal_filter, text, size, put_on_screen, nullptr);
    else
        put_text(screen_output, text, size);
}

void show_text(const char *text, std::size_t size)
{
    check_break();
    show_bytes(text, size);
}

void show_text(const char *text)
{
    show_text(text, std::strlen(text));
}

// A name as given; on a terminal its control characters show as "?", so that
// a name cannot send the terminal a sequence.
static void show_name(const char *name)
{
    if (!screen_is_terminal) {
        show_text(name);
        return;
    }
    for (const char *p = name; *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        char shown = b < 0x20 || b == 0x7F ? '?' : *p;
        show_text(&shown, 1);
    }
}

void show_message(Message message, ...)
{
    va_list args;
    va_start(args, message);
    // The system's own text in the terminal's encoding; the names and numbers
    // put into it are shown as given.
    const char *format = messages_in_utf8 ? message.utf8 : message.cp932;
    const char *literal = format;
    const char *p = format;
    while (*p) {
        if (p[0] != '%' || (p[1] != 's' && p[1] != 'd')) {
            ++p;
            continue;
        }
        show_bytes(literal, static_cast<std::size_t>(p - literal));
        if (p[1] == 's') {
            show_name(va_arg(args, const char *));
        } else {
            char number[16];
            int size = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            show_text(number, static_cast<std::size_t>(size));
        }
        p += 2;
        literal = p;
    }
    show_bytes(literal, static_cast<std::size_t>(p - literal));
    va_end(args);
}

void flush_screen()
{
    flush_output(screen_output);
}

bool screen_failed()
{
    return screen_output.failed;
}

static bool errors_in_utf8 = false;

void show_errors_as_terminal(bool utf8_messages)
{
    errors_in_utf8 = utf8_messages;
}

void show_error_message(Message message, Message name)
{
    static TextOutput error_output;
    attach_output(error_output, standard_error);
    const char *format = errors_in_utf8 ? message.utf8 : message.cp932;
    const char *inserted = errors_in_utf8 ? name.utf8 : name.cp932;
    const char *at = std::strstr(format, "%s");
    if (!at) {
        put_text(error_output, format, std::strlen(format));
    } else {
        put_text(error_output, format, static_cast<std::size_t>(at - format));
        put_text(error_output, inserted, std::strlen(inserted));
        put_text(error_output, at + 2, std::strlen(at + 2));
    }
    flush_output(error_output);
}

void settle_screen()
{
    if (screen_is_terminal) {
        drop_unfinished(terminal_filter);
        if (terminal_filter.cursor_hidden)
            show_bytes(drawn_show_cursor, sizeof drawn_show_cursor - 1);
    }
    flush_output(screen_output);
}

void leave_screen_for_stop()
{
    if (screen_is_terminal && terminal_filter.cursor_hidden)
        put_text(screen_output, terminal_show_cursor, terminal_cursor_sequence_length);
    flush_output(screen_output);
}

void return_to_screen()
{
    if (screen_is_terminal && terminal_filter.cursor_hidden)
        put_text(screen_output, terminal_hide_cursor, terminal_cursor_sequence_length);
    flush_output(screen_output);
}
