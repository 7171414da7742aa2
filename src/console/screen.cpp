#include "console/screen.h"

#include "console/console.h"
#include "console/seams.h"
#include "terminal/message_lines.h"
#include "system/terminal_sequences.h"
#include "system/system.h"
#include "system/terminal.h"
#include "terminal/terminal_output.h"
#include "system/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>


static void put_on_screen(void *, const char *bytes, std::size_t size)
{
    put_text(console.screen.output, bytes, size);
}

void attach_screen(int fd)
{
    attach_output(console.screen.output, fd);
    console.screen.is_terminal = false;
    console.screen.messages_in_utf8 = false;
    console.screen.names_as_on_terminal = false;
    console.screen.terminal = TerminalOutput();
    console.screen.terminal.sink = put_on_screen;
    console.screen.modes_kept = false;
    console.screen.autowrap_off = false;
    console.screen.message_lines = MessageLines();
}

static void measure_terminal()
{
    int columns = 0;
    int lines = 0;
    if (seams.window->size(console.screen.output.fd, columns, lines)) {
        console.screen.terminal.view.columns = columns;
        console.screen.terminal.view.lines = lines;
    }
}

void show_screen_as_terminal(TerminalEncoding encoding)
{
    console.screen.is_terminal = true;
    console.screen.messages_in_utf8 = encoding != TerminalEncoding::shift_jis;
    console.screen.names_as_on_terminal = true;
    console.screen.terminal.filter.encoding = encoding;
    console.screen.terminal.view.utf8 = console.screen.messages_in_utf8;
    measure_terminal();
}

void show_messages_in_utf8(bool utf8)
{
    console.screen.messages_in_utf8 = utf8;
}

void keep_terminal_modes()
{
    console.screen.modes_kept = true;
}

void show_names_as_on_terminal(TerminalEncoding encoding)
{
    console.screen.names_as_on_terminal = true;
    console.screen.terminal.filter.encoding = encoding;
}

bool screen_is_a_terminal()
{
    return console.screen.is_terminal;
}

bool screen_fits(int columns, int lines)
{
    return !console.screen.is_terminal || console.screen.terminal.view.columns == 0 ||
           (columns <= console.screen.terminal.view.columns && lines <= console.screen.terminal.view.lines);
}

static void show_bytes(const char *text, std::size_t size)
{
    if (console.screen.is_terminal)
        send_to_terminal(console.screen.terminal, text, size);
    else
        put_text(console.screen.output, text, size);
}

// A terminal's autowrap is off while anything is drawn, so that a row wider
// than the terminal is cut rather than wrapped, and on for the messages,
// which may wrap, and at every way out.
static void set_autowrap(bool on)
{
    if (!console.screen.is_terminal || console.screen.modes_kept || console.screen.autowrap_off != on)
        return;
    console.screen.autowrap_off = !on;
    const char *sequence = on ? terminal_autowrap_on : terminal_autowrap_off;
    put_text(console.screen.output, sequence, std::strlen(sequence));
}

// Bytes that are not drawn leave the copy into the recording behind them.
static void not_drawn()
{
    if (console.screen.output.copying)
        stop_copying(console.screen.output);
}

bool failure_halted_drawing()
{
    return console.screen.failure_halts_drawing && console.screen.output.failed;
}

bool drawing_halted()
{
    return break_came() || failure_halted_drawing();
}

void halt_drawing_on_screen_failure(bool on)
{
    console.screen.failure_halts_drawing = on;
}

bool show_text(const char *text, std::size_t size)
{
    if (drawing_halted())
        return false;
    set_autowrap(false);
    not_drawn();
    show_bytes(text, size);
    return true;
}

void copy_drawing_to(TextOutput *recording)
{
    if (console.screen.output.copy)
        stop_copying(console.screen.output);
    console.screen.output.copy = console.screen.is_terminal ? nullptr : recording;
}

bool drawing_is_copied()
{
    return console.screen.output.copy != nullptr;
}

bool draw_text(const char *text, std::size_t size)
{
    if (drawing_halted())
        return false;
    set_autowrap(false);
    if (console.screen.output.copy)
        start_copying(console.screen.output);
    show_bytes(text, size);
    return true;
}

bool draw_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size)
{
    if (console.screen.is_terminal) {
        // Through the filter and the view, as any text.
        char line[512];
        std::memcpy(line, lead, lead_size);
        std::memcpy(line + lead_size, text, size);
        line[lead_size + size] = '\n';
        return draw_text(line, lead_size + size + 1);
    }
    // emit_line has looked for a break.
    if (console.screen.output.copy)
        start_copying(console.screen.output);
    put_line(console.screen.output, lead, lead_size, text, size);
    return true;
}

bool show_written_text(const char *text, std::size_t size)
{
    if (drawing_halted())
        return false;
    put_written_text(console.screen.output, text, size);
    return true;
}

static void to_terminal(void *, const char *bytes, std::size_t size)
{
    send_to_terminal(console.screen.terminal, bytes, size);
}

// A piece of a message: on a terminal in lines that its width holds.
static void say(const char *text, std::size_t size)
{
    if (console.screen.is_terminal)
        put_message_text(console.screen.message_lines, text, size, to_terminal, nullptr);
    else
        show_bytes(text, size);
}

// A name as given, or as name_character_as_shown shows it (on a terminal,
// and wherever a companion's messages go). False, with nothing shown, once
// the drawing has halted.
static bool show_name(const char *name)
{
    if (drawing_halted())
        return false;
    not_drawn();
    if (!console.screen.names_as_on_terminal) {
        show_bytes(name, std::strlen(name));
        return true;
    }
    for (const char *p = name; *p;) {
        char shown[2];
        std::size_t shown_size = 0;
        p += name_character_as_shown(p, console.screen.terminal.filter.encoding, shown, shown_size);
        say(shown, shown_size);
    }
    return true;
}

// The message's text, its names and numbers put in.
static bool say_message(Message message, va_list args)
{
    // The system's own text in the terminal's encoding; the names and numbers
    // put into it are shown as given.
    const char *format = console.screen.messages_in_utf8 ? in_users_language(message.utf8) : message.cp932;
    const char *literal = format;
    const char *p = format;
    while (*p) {
        if (p[0] != '%' || (p[1] != 's' && p[1] != 'd')) {
            ++p;
            continue;
        }
        say(literal, static_cast<std::size_t>(p - literal));
        if (p[1] == 's') {
            // The rest of the message is not shown once the drawing halted.
            if (!show_name(va_arg(args, const char *)))
                return false;
        } else {
            char number[16];
            int size = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            say(number, static_cast<std::size_t>(size));
        }
        p += 2;
        literal = p;
    }
    say(literal, static_cast<std::size_t>(p - literal));
    return true;
}

bool show_message(Message message, ...)
{
    set_autowrap(true);
    not_drawn();
    if (console.screen.is_terminal) {
        // A message is no part of the picture: it goes below what the
        // picture drew, and is not cut at the terminal's edge.
        if (console.screen.terminal.view.picture) {
            leave_view_below_picture(console.screen.terminal.view, true, put_on_screen, nullptr);
            begin_message_line(console.screen.message_lines);
        }
        console.screen.message_lines.width = console.screen.terminal.view.columns;
        console.screen.message_lines.utf8 = console.screen.messages_in_utf8;
    }
    va_list args;
    va_start(args, message);
    const bool shown = say_message(message, args);
    va_end(args);
    if (shown && console.screen.is_terminal)
        finish_message_text(console.screen.message_lines, to_terminal, nullptr);
    return shown;
}

// Back to the line's start, and the rest of the line erased.
static constexpr char line_start[] = "\r";
static constexpr char erase_rest[] = "\x1b[K";

bool show_message_in_place(Message message, ...)
{
    if (!console.screen.is_terminal || drawing_halted())
        return false;
    not_drawn();
    // Measured each time: the line follows the terminal's width as it is
    // resized.
    measure_terminal();
    MessageLines &lines = console.screen.message_lines;
    lines.width = console.screen.terminal.view.columns;
    lines.utf8 = console.screen.messages_in_utf8;
    lines.one_line = true;
    say(line_start, sizeof line_start - 1);
    va_list args;
    va_start(args, message);
    const bool shown = say_message(message, args);
    va_end(args);
    finish_message_text(lines, to_terminal, nullptr);
    lines.one_line = false;
    send_to_terminal(console.screen.terminal, erase_rest, sizeof erase_rest - 1);
    return shown;
}

void clear_message_in_place()
{
    if (!console.screen.is_terminal)
        return;
    say(line_start, sizeof line_start - 1);
    send_to_terminal(console.screen.terminal, erase_rest, sizeof erase_rest - 1);
}

void flush_screen()
{
    flush_output(console.screen.output);
    if (console.screen.is_terminal)
        seams.window->flushed(console.screen.terminal.view);
}

bool screen_failed()
{
    return console.screen.output.failed;
}


void show_errors_as_terminal(bool utf8_messages)
{
    console.errors.in_utf8 = utf8_messages;
}

void show_error_message(Message message, Message name)
{
    attach_output(console.errors.output, standard_error);
    const char *format = console.errors.in_utf8 ? in_users_language(message.utf8) : message.cp932;
    const char *inserted = console.errors.in_utf8 ? in_users_language(name.utf8) : name.cp932;
    const char *at = std::strstr(format, "%s");
    if (!at) {
        put_text(console.errors.output, format, std::strlen(format));
    } else {
        put_text(console.errors.output, format, static_cast<std::size_t>(at - format));
        put_text(console.errors.output, inserted, std::strlen(inserted));
        put_text(console.errors.output, at + 2, std::strlen(at + 2));
    }
    flush_output(console.errors.output);
}

void settle_screen()
{
    begin_ending(console.screen.output);
    if (console.screen.is_terminal) {
        finish_terminal_output(console.screen.terminal);
        set_autowrap(true);
    }
    flush_output(console.screen.output);
}

void leave_screen_for_stop()
{
    // In the middle of a flush the screen's bytes are not touched; the
    // terminal is put right when the run goes on (refresh_screen).
    if (!console.screen.is_terminal || console.screen.output.flushing)
        return;
    leave_view_below_picture(console.screen.terminal.view, false, put_on_screen, nullptr);
    if (console.screen.terminal.filter.cursor_hidden)
        put_text(console.screen.output, terminal_show_cursor, terminal_cursor_sequence_length);
    if (console.screen.autowrap_off)
        put_text(console.screen.output, terminal_autowrap_on, std::strlen(terminal_autowrap_on));
    flush_output(console.screen.output);
}

void return_to_screen()
{
    if (!console.screen.output.flushing)
        refresh_screen();
}

void refresh_screen()
{
    if (!console.screen.is_terminal || !take_refresh_request())
        return;
    // The terminal may be of another size, and a shell may have drawn on it.
    measure_terminal();
    if (console.screen.autowrap_off)
        put_text(console.screen.output, terminal_autowrap_off, std::strlen(terminal_autowrap_off));
    redraw_view(console.screen.terminal.view, put_on_screen, nullptr);
    if (console.screen.terminal.filter.cursor_hidden)
        put_text(console.screen.output, terminal_hide_cursor, terminal_cursor_sequence_length);
    flush_output(console.screen.output);
}
