// The console taken into use by a command: the terminal taken over (or only
// looked at) and the screen and keyboard set to show and read it.
#pragma once

// Looks at standard input and output: a terminal keyboard is switched to
// one key at a time without echo (break keys still break), a terminal
// screen is shown the system's bytes in the terminal's terms. Breaks are
// caught from here on.
void open_terminal();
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
