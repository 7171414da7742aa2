// The user's terminal (on Windows, the console): its encoding, the
// keyboard's mode and the breaks (the break signals, or the console's Ctrl-C
// and Ctrl-Break). Every change made here is undone by restore_terminal.
#pragma once

#include "text/key_decoder.h"
#include "text/terminal_encoding.h"

#include <cstddef>

// What was found of the terminal when it was taken over: the rest of the
// console (console/opening.h) shows the screen and reads the keyboard in
// these terms.
struct TerminalFound {
    bool screen = false;         // the screen is a terminal, shown in encoding
    TerminalEncoding encoding = TerminalEncoding::utf8;
    bool errors = false;         // the error stream is a terminal
    bool errors_in_utf8 = false;  // and is shown the system's texts in UTF-8
    KeyBytes keys = KeyBytes::single;  // how the keyboard's bytes make keys
};
// From here on a break (the signals that would end the process; on
// Windows, the console's Ctrl-C, Ctrl-Break and close) ends nothing by
// itself: it is noted, for the run to take (take_pending_break) at its next
// wait or edge of a frame, and the waits, reads and writes give up for it.
// A fault puts the terminal back and takes its course. A signal ignored by
// whoever started the run stays ignored.
void catch_breaks();
// Looks at standard input and output: a terminal keyboard is switched to
// one key at a time without echo (break keys still break). Breaks are
// caught from here on (catch_breaks).
TerminalFound take_over_terminal();
// For a command whose standard output carries its data: the screen, where
// its messages go, is the descriptor (standard error). Standard input and
// output pass their bytes unchanged (no conversion of line ends where the
// system's C runtime would make one). Nothing else of the terminal is
// changed and no break is caught.
TerminalFound look_at_message_terminal(int fd);
// For a companion command, whose messages follow the user's locale whether
// or not they go to a terminal, as other tools' do: the locale's encoding
// (UTF-8, or code page 932 in a Shift JIS locale), its translations found
// for in_users_language (English where the encoding is neither). On Windows,
// code page 932, the system's own.
TerminalEncoding look_at_message_locale();
// For a command that catches no break but writes a file beside its name
// (system/system.h: create_beside): from here on a break (the signals that
// would end the process; on Windows, the console's Ctrl-C, Ctrl-Break and
// close) or a fault removes that file, then ends the process as it would
// have. A signal ignored by whoever started the run stays ignored.
void remove_beside_at_break();
// Whether the system's file names are code page 932 text, in which the
// second byte of a character may be 0x5C, the backslash: on Windows always
// (the names go to its ANSI functions), on POSIX under a Shift JIS locale.
bool names_in_shift_jis();
// A stop (Ctrl-Z) hands the terminal back: leave runs before the process
// stops, come_back once it goes on, so that the screen is put right around
// it. The steps only draw: they can end nothing.
void on_stop(void (*leave)(), void (*come_back)());
// The system's own text (its UTF-8 form) in the language of the user's
// locale where a translation was found (on a terminal, or for a companion
// command: set up by take_over_terminal, look_at_message_terminal and
// look_at_message_locale), or as it is.
const char *in_users_language(const char *text);
// Puts back every mode and code page changed; safe to call more than once.
void restore_terminal();
// Waits until the descriptor has input (or its end), a break comes, or the
// milliseconds have gone (-1: no limit). A break that comes just before the
// wait cannot be missed. True when there is input (or its end).
bool await_input_or_break(int fd, long wait_limit);
// A read or a write of a descriptor that may wait (descriptor_may_wait):
// the wait is one a break (or a stop) ends, so that none is missed while the
// other process keeps it waiting (or a terminal that nobody reads, or one
// paused, keeps a write waiting). They return as read_descriptor and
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
// Whether a break came and waits to be taken (a stop that came meanwhile is
// served first): the reads and writes then give up, and the run ends at its
// next wait or edge of a frame.
bool break_came();
// Whether the terminal was resized, or the run stopped and went on, since
// the last call.
bool take_refresh_request();
// As take_pending_break, at the very end: breaks are held back from here
// on, so that one either came before (and is returned) or after the end.
int take_last_break();
