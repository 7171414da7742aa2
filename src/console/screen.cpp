#include "console/screen.h"

#include "console/message_lines.h"
#include "console/terminal_sequences.h"
#include "console/run_exit.h"
#include "console/system.h"
#include "console/terminal.h"
#include "console/terminal_output.h"
#include "console/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static TextOutput screen_output;

static void put_on_screen(void *, const char *bytes, std::size_t size)
{
    put_text(screen_output, bytes, size);
}
static bool screen_is_terminal = false;
static bool messages_in_utf8 = false;
static TerminalOutput terminal;
static bool autowrap_off = false;
static MessageLines message_lines;

void attach_screen(int fd)
{
    attach_output(screen_output, fd);
    screen_is_terminal = false;
    messages_in_utf8 = false;
    terminal = TerminalOutput();
    terminal.sink = put_on_screen;
    autowrap_off = false;
    message_lines = MessageLines();
}

static void measure_terminal()
{
    int columns = 0;
    int lines = 0;
    if (terminal_size(screen_output.fd, columns, lines)) {
        terminal.view.columns = columns;
        terminal.view.lines = lines;
    }
}

void show_screen_as_terminal(TerminalEncoding encoding)
{
    screen_is_terminal = true;
    messages_in_utf8 = encoding != TerminalEncoding::shift_jis;
    terminal.filter.encoding = encoding;
    terminal.view.utf8 = messages_in_utf8;
    measure_terminal();
}

void take_screen_size_for_test(int columns, int lines)
{
    terminal.view.columns = columns;
    terminal.view.lines = lines;
}

const TerminalView &screen_view_for_test()
{
    return terminal.view;
}

bool screen_is_a_terminal()
{
    return screen_is_terminal;
}

bool screen_fits(int columns, int lines)
{
    return !screen_is_terminal || terminal.view.columns == 0 ||
           (columns <= terminal.view.columns && lines <= terminal.view.lines);
}

static void show_bytes(const char *text, std::size_t size)
{
    if (screen_is_terminal)
        send_to_terminal(terminal, text, size);
    else
        put_text(screen_output, text, size);
}

// A terminal's autowrap is off while anything is drawn, so that a row wider
// than the terminal is cut rather than wrapped, and on for the messages,
// which may wrap, and at every way out.
static void set_autowrap(bool on)
{
    if (!screen_is_terminal || autowrap_off != on)
        return;
    autowrap_off = !on;
    const char *sequence = on ? terminal_autowrap_on : terminal_autowrap_off;
    put_text(screen_output, sequence, std::strlen(sequence));
}

// Bytes that are not drawn leave the copy into the recording behind them.
static void not_drawn()
{
    if (screen_output.copying)
        stop_copying(screen_output);
}

void show_text(const char *text, std::size_t size)
{
    check_break();
    set_autowrap(false);
    not_drawn();
    show_bytes(text, size);
}

void copy_drawing_to(TextOutput *recording)
{
    if (screen_output.copy)
        stop_copying(screen_output);
    screen_output.copy = screen_is_terminal ? nullptr : recording;
}

bool drawing_is_copied()
{
    return screen_output.copy != nullptr;
}

void draw_text(const char *text, std::size_t size)
{
    check_break();
    set_autowrap(false);
    if (screen_output.copy)
        start_copying(screen_output);
    show_bytes(text, size);
}

void draw_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size)
{
    if (screen_is_terminal) {
        // Through the filter and the view, as any text.
        char line[512];
        std::memcpy(line, lead, lead_size);
        std::memcpy(line + lead_size, text, size);
        line[lead_size + size] = '\n';
        draw_text(line, lead_size + size + 1);
        return;
    }
    // emit_line has taken a pending break.
    if (screen_output.copy)
        start_copying(screen_output);
    put_line(screen_output, lead, lead_size, text, size);
}

void show_written_text(const char *text, std::size_t size)
{
    check_break();
    put_written_text(screen_output, text, size);
}

static void to_terminal(void *, const char *bytes, std::size_t size)
{
    send_to_terminal(terminal, bytes, size);
}

// A piece of a message: on a terminal in lines that its width holds.
static void say(const char *text, std::size_t size)
{
    if (screen_is_terminal)
        put_message_text(message_lines, text, size, to_terminal, nullptr);
    else
        show_bytes(text, size);
}

// A name as given; on a terminal as name_character_as_shown shows it.
static void show_name(const char *name)
{
    check_break();
    not_drawn();
    if (!screen_is_terminal) {
        show_bytes(name, std::strlen(name));
        return;
    }
    for (const char *p = name; *p;) {
        char shown[2];
        std::size_t shown_size = 0;
        p += name_character_as_shown(p, terminal.filter.encoding, shown, shown_size);
        say(shown, shown_size);
    }
}

void show_message(Message message, ...)
{
    set_autowrap(true);
    not_drawn();
    if (screen_is_terminal) {
        // A message is no part of the picture: it goes below what the
        // picture drew, and is not cut at the terminal's edge.
        if (terminal.view.picture) {
            leave_view_below_picture(terminal.view, true, put_on_screen, nullptr);
            begin_message_line(message_lines);
        }
        message_lines.width = terminal.view.columns;
        message_lines.utf8 = messages_in_utf8;
    }
    va_list args;
    va_start(args, message);
    // The system's own text in the terminal's encoding; the names and numbers
    // put into it are shown as given.
    const char *format = messages_in_utf8 ? in_users_language(message.utf8) : message.cp932;
    const char *literal = format;
    const char *p = format;
    while (*p) {
        if (p[0] != '%' || (p[1] != 's' && p[1] != 'd')) {
            ++p;
            continue;
        }
        say(literal, static_cast<std::size_t>(p - literal));
        if (p[1] == 's') {
            show_name(va_arg(args, const char *));
        } else {
            char number[16];
            int size = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            say(number, static_cast<std::size_t>(size));
        }
        p += 2;
        literal = p;
    }
    say(literal, static_cast<std::size_t>(p - literal));
    va_end(args);
    if (screen_is_terminal)
        finish_message_text(message_lines, to_terminal, nullptr);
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
// At namespace scope: inside the function it would need the C++ runtime
// library's guard, and so the library itself at start-up.
static TextOutput error_output;

void show_errors_as_terminal(bool utf8_messages)
{
    errors_in_utf8 = utf8_messages;
}

void show_error_message(Message message, Message name)
{
    attach_output(error_output, standard_error);
    const char *format = errors_in_utf8 ? in_users_language(message.utf8) : message.cp932;
    const char *inserted = errors_in_utf8 ? in_users_language(name.utf8) : name.cp932;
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
        finish_terminal_output(terminal);
        set_autowrap(true);
    }
    flush_output(screen_output);
}

void leave_screen_for_stop()
{
    // In the middle of a flush the screen's bytes are not touched; the
    // terminal is put right when the run goes on (refresh_screen).
    if (!screen_is_terminal || screen_output.flushing)
        return;
    leave_view_below_picture(terminal.view, false, put_on_screen, nullptr);
    if (terminal.filter.cursor_hidden)
        put_text(screen_output, terminal_show_cursor, terminal_cursor_sequence_length);
    if (autowrap_off)
        put_text(screen_output, terminal_autowrap_on, std::strlen(terminal_autowrap_on));
    flush_output(screen_output);
}

void return_to_screen()
{
    if (!screen_output.flushing)
        refresh_screen();
}

void refresh_screen()
{
    if (!screen_is_terminal || !take_refresh_request())
        return;
    // The terminal may be of another size, and a shell may have drawn on it.
    measure_terminal();
    if (autowrap_off)
        put_text(screen_output, terminal_autowrap_off, std::strlen(terminal_autowrap_off));
    redraw_view(terminal.view, put_on_screen, nullptr);
    if (terminal.filter.cursor_hidden)
        put_text(screen_output, terminal_hide_cursor, terminal_cursor_sequence_length);
    flush_output(screen_output);
}
