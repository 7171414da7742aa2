#include "console/screen.h"

#include "console/cursor_filter.h"
#include "console/cursor_sequences.h"
#include "console/run_exit.h"
#include "console/system.h"
#include "console/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static TextOutput screen_output = {standard_output, false, 0, {}};
static bool screen_is_terminal = false;
static bool messages_in_utf8 = false;
static CursorFilter cursor_filter;

void attach_screen(int fd)
{
    attach_output(screen_output, fd);
    screen_is_terminal = false;
    messages_in_utf8 = false;
    cursor_filter = CursorFilter();
}

void show_screen_as_terminal(bool utf8_messages)
{
    screen_is_terminal = true;
    messages_in_utf8 = utf8_messages;
}

static void show_bytes(const char *text, std::size_t size)
{
    if (screen_is_terminal)
        filter_cursor_sequences(cursor_filter, text, size, screen_output);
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
            show_text(va_arg(args, const char *));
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

void settle_screen()
{
    if (screen_is_terminal) {
        release_pending(cursor_filter, screen_output);
        if (cursor_filter.cursor_hidden)
            filter_cursor_sequences(cursor_filter, drawn_show_cursor, sizeof drawn_show_cursor - 1, screen_output);
    }
    flush_output(screen_output);
}

void leave_screen_for_stop()
{
    if (screen_is_terminal && cursor_filter.cursor_hidden)
        put_text(screen_output, terminal_show_cursor, terminal_cursor_sequence_length);
    flush_output(screen_output);
}

void return_to_screen()
{
    if (screen_is_terminal && cursor_filter.cursor_hidden)
        put_text(screen_output, terminal_hide_cursor, terminal_cursor_sequence_length);
    flush_output(screen_output);
}
