// The screen: standard output in text mode, buffered so that a frame leaves
// in few writes. A write that fails leaves the screen failed (screen_failed),
// which ends the run where the run looks for its end.
//
// To a file or a pipe every byte goes exactly as the system writes it. A
// terminal is given only what terminal/terminal_filter.h lets through, with
// the cursor sequences translated; the system's texts are shown in UTF-8
// unless the terminal's locale is Shift JIS, and control characters of a
// name as "?" (name_character_as_shown), as they are for a companion
// wherever its messages go (show_names_as_on_terminal).
#pragma once

#include "text/message.h"
#include "text/terminal_encoding.h"
#include "system/text_output.h"

#include <cstddef>

void attach_screen(int fd);
// How the screen is shown; set once the screen is known to be a terminal.
// The system's texts go in code page 932 to a Shift JIS terminal, in UTF-8
// to any other.
void show_screen_as_terminal(TerminalEncoding encoding);
// For a screen that is no terminal: the system's texts in UTF-8, in the
// user's language (in_users_language), instead of code page 932.
void show_messages_in_utf8(bool utf8);
// For a screen that shows messages only (a companion's): the terminal's
// autowrap is left as it is, so that no way out, a signal included, has
// anything to put back.
void keep_terminal_modes();
// For a companion's screen that is no terminal: a name's control characters
// are shown as "?" all the same, as a terminal of the locale's encoding
// would read them (name_character_as_shown): what goes to a pipe or a file
// is often shown on a terminal after all.
void show_names_as_on_terminal(TerminalEncoding encoding);
bool screen_is_a_terminal();
// Whether a picture of the columns and lines fits the screen (anything fits
// a file or a pipe).
bool screen_fits(int columns, int lines);
// Whether nothing more is drawn or shown: a break came, or (while
// halt_drawing_on_screen_failure is on) a write to the screen failed. The
// writes below then show nothing and answer false; the run takes its end at
// its next wait or edge of a frame.
bool drawing_halted();
void halt_drawing_on_screen_failure(bool on);
bool failure_halted_drawing();
// Plain output of bytes as they are (a played-back line, a file name).
bool show_text(const char *text, std::size_t size);
// Bytes that are text mode already (CR LF), for a screen that is no terminal
// (a terminal is given what show_text gives it): they go as they are.
bool show_written_text(const char *text, std::size_t size);
// What is drawn (console/emit.h): shown as show_text shows it and, on a
// screen that is no terminal, copied from the screen's buffer into the
// recording as it leaves, so that each byte is put once. A terminal is
// shown its own sequences: emit writes the recording itself.
void copy_drawing_to(TextOutput *recording);  // nullptr: no copy (those copied so far go now)
bool drawing_is_copied();
bool draw_text(const char *text, std::size_t size);
// A line of two pieces that hold no line feed, then the line feed.
bool draw_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size);
// A message or usage line: the system's own text, which knows "%s" (a name,
// shown as given, never re-encoded) and "%d" (a number). Once the drawing
// has halted, nothing from the first name on is shown.
bool show_message(Message message, ...);
// A message line drawn again in place (a progress line), on a terminal
// only: from the line's start, cut before the terminal's last column so
// that it stays one line whatever the width (terminal/message_lines.h,
// one_line), the rest of the line erased. The terminal's modes are left as
// they are, so that no way out has anything to put back.
bool show_message_in_place(Message message, ...);
// Erases that line, the cursor at its start.
void clear_message_in_place();
// Sends what is buffered; a terminal's window (console/seams.h) is told
// what the view now keeps.
void flush_screen();
// Whether a write to the screen failed (a full disk, a closed pipe, a closed
// descriptor): nothing more reaches it.
bool screen_failed();
// Where the screen itself failed, the error stream is the only place left
// for the message: the format with the name (both the system's own texts),
// in the error stream's terms.
void show_errors_as_terminal(bool utf8_messages);
void show_error_message(Message message, Message name);
// At the end of a run: a sequence left unfinished is dropped, a hidden
// cursor is shown again, and everything is flushed, without waiting long
// for a reader.
void settle_screen();
// Around a stop: while the shell has the terminal, its cursor stands below
// the picture and is shown, and autowrap is on.
void leave_screen_for_stop();
// At a wait (a key, a pause): after a resize or a stop, the terminal is
// measured again and the picture drawn again whole, on the screen only.
void refresh_screen();
// Right after a stop: the same, unless a flush was under way, when it waits
// for the next wait.
void return_to_screen();
