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
// texts in the terminal's terms when it is a terminal. No break is caught.
void open_message_screen(int fd);
