// Output of everything that draws the picture. While a recording is attached
// the text goes to the recording first and then to the screen. Once the
// drawing has halted (console/screen.h: drawing_halted) nothing goes to
// either, and each answers false.
#pragma once

#include "system/text_output.h"

void record_into(TextOutput *recording);  // nullptr: the screen only
TextOutput *attached_recording();
bool emit(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The same without formatting, for text already put together (the rows of a
// frame, many thousand a second).
bool emit_text(const char *text, std::size_t size);
// A line of two pieces that hold no line feed (a row's position and its
// cells), then the line feed: put once, where it goes.
bool emit_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size);
