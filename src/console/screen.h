// The screen: standard output in text mode, buffered so that a frame leaves
// in few writes. Results of writes to the screen are ignored.
#pragma once

#include <cstddef>

void attach_screen(int fd);
// Plain output of bytes as they are (a row, a played-back line, a file name).
void show_text(const char *text, std::size_t size);
void show_text(const char *text);
// A message or usage line: the format is the system's own CP932 text and
// knows "%s" (a name, shown as given) and "%d" (a number).
void show_message(const char *format, ...);
void flush_screen();
