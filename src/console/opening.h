// The console taken into use by a command: the terminal taken over (or only
// looked at) and the screen and keyboard set to show and read it.
#pragma once

struct Seams;

// The run's world for a caller that brings its own ways out to it (a test,
// the library): the seams (console/seams.h) taken, the screen on the
// descriptor, shown as a file or a pipe until told otherwise, and the
// keyboard's input afresh. No mode of a terminal is changed, and no break is
// caught.
void open_console(const Seams &given, int screen_fd);
// The command's world: the seams given (the system's), and standard input
// and output looked at: a terminal keyboard is switched to one key at a time
// without echo (break keys still break), a terminal screen is shown the
// system's bytes in the terminal's terms. Breaks are caught from here on.
void open_terminal(const Seams &given);
// For a command whose standard output carries its data: the screen, where
// its messages go, is the descriptor (standard error), shown the system's
// texts in the terminal's terms when it is a terminal. No break is caught,
// and no mode of the terminal is changed.
void open_message_screen(int fd);
// For a companion command, whose messages follow the user's locale whether
// or not they go to a terminal: as open_message_screen, and a file or a pipe
// is given them in the locale's language and encoding too
// (system/terminal.h: look_at_message_locale), a name's control characters
// shown as "?" there as on a terminal.
void open_message_screen_in_locale(int fd);
