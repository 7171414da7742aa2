// The user's terminal (on Windows, the console): its encoding, the
// keyboard's mode and the breaks (the break signals, or the console's Ctrl-C
// and Ctrl-Break). Every change made here is undone by restore_terminal.
#pragma once

#include <cstddef>

// Looks at standard input and output: a terminal keyboard is switched to
// one key at a time without echo (break keys still break), a terminal
// screen is shown the system's bytes in the terminal's terms. Breaks are
// caught from here on.
void open_terminal();
// For a command whose standard output carries its data: the screen, where
// its messages go, is the descriptor (standard error), shown the system's
// texts in the terminal's terms when it is a terminal. Standard input and
// output pass their bytes unchanged (no conversion of line ends where the
// system's C runtime would make one). Nothing else of the terminal is
// changed and no break is caught.
void open_message_screen(int fd);
// For a companion command, whose messages follow the user's locale whether
// or not they go to a terminal, as other tools' do: as open_message_screen,
// and a file or a pipe is given them in the locale's language and encoding
// too (UTF-8, or code page 932 in a Shift JIS locale; in English where the
// locale's encoding is neither). On Windows a file or a pipe is given code
// page 932, the system's own.
void open_message_screen_in_locale(int fd);
// The system's own text (its UTF-8 form) in the language of the user's
// locale where a translation was found (on a terminal, or for a companion
// command: set up by open_terminal and the open_message_screen calls), or as
// it is.
const char *in_users_language(const char *text);
// Puts back every mode and code page changed; safe to call more than once.
void restore_terminal();
// Waits until the descriptor has input (or its end), a break comes, or the
// milliseconds have gone (-1: no limit). A break that comes just before the
// wait cannot be missed. True when there is input (or its end).
bool await_input_or_break(int fd, long wait_limit);
// A read or a write of a descriptor that may wait (descriptor_may_wait):
// the wait is one a break (or a stop) ends, so that none is missed while the
// other process keeps it waiting. They return as read_descriptor and
// write_descriptor do; descriptor_interrupted when a break or a stop came
// first. A write takes at most wait_limit milliseconds to begin (-1: no
// limit) and fails after that.
long read_or_break(int fd, void *buffer, std::size_t size);
long write_or_break(int fd, const void *bytes, std::size_t size, long wait_limit);
// Whether the descriptor is the keyboard's own terminal, which a run then
// reads its source from: the user types the rows there.
bool is_keyboard_terminal(int fd);
// A read of such a source, as read_or_break: made in the terminal's own line
// mode (as the shell had it: the keys echoed, Enter a line's end, the end of
// input key the end of the data), the key mode set again after it.
long read_typed_or_break(int fd, void *buffer, std::size_t size);
// Sleeps up to the milliseconds, or until a break comes.
void await_time_or_break(long milliseconds);
// The signal of a break that came since the last call, or 0. A stop
// (Ctrl-Z) that came meanwhile is served first, where the system has one.
int take_pending_break();
// Whether the terminal was resized, or the run stopped and went on, since
// the last call.
bool take_refresh_request();
// As take_pending_break, at the very end: breaks are held back from here
// on, so that one either came before (and is returned) or after the end.
int take_last_break();
// For a harness: as if the signal had come.
void raise_break_for_test(int signal_number);
