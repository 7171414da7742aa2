// The user's terminal: the locale's encoding, the keyboard's mode and the
// break signals. Every change made here is undone by restore_terminal.
#pragma once

// Looks at standard input and output: a terminal keyboard is switched to
// one key at a time without echo (break keys still break), a terminal
// screen is shown the system's bytes in the terminal's terms. Break signals
// are caught from here on.
void open_terminal();
// Puts the keyboard's mode back; safe to call more than once.
void restore_terminal();
// Waits until the descriptor has input (or its end), or a break comes.
// The break signals are blocked up to the wait itself, so a break that comes
// just before it cannot be missed.
void await_input_or_break(int fd);
// Sleeps up to the milliseconds, or until a break comes.
void await_time_or_break(long milliseconds);
// Hands the terminal back and stops the process (after Ctrl-Z); when it is
// continued, the keyboard's mode is set again.
void stop_until_continued();
// The signal of a break that came since the last call, or 0.
int take_pending_break();
// For a harness: as if the signal had come.
void raise_break_for_test(int signal_number);
