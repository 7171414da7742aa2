// The screen: standard output in text mode, buffered so that a frame leaves
// in few writes. Results of writes to the screen are ignored.
//
// To a file or a pipe every byte goes exactly as the system writes it. To a
// terminal the cursor sequences are translated, and the system's CP932
// texts are shown in UTF-8 unless the terminal's locale is Shift JIS.
#pragma once

#include "console/message.h"

#include <cstddef>

void attach_screen(int fd);
// How the screen is shown; set once the screen is known to be a terminal.
void show_screen_as_terminal(bool utf8_messages);
// Plain output of bytes as they are (a row, a played-back line, a file name).
void show_text(const char *text, std::size_t size);
void show_text(const char *text);
// A message or usage line: the system's own text, which knows "%s" (a name,
// shown as given, never re-encoded) and "%d" (a number).
void show_message(Message message, ...);
void flush_screen();
// At the end of a run: what waits in the filter goes out, a hidden cursor
// is shown again, and everything is flushed.
void settle_screen();
// Around a stop: a hidden cursor is shown while the shell has the terminal
// and hidden again when the run goes on.
void leave_screen_for_stop();
void return_to_screen();
