// An output stream in text mode: every line feed goes out as CR LF. The bytes
// collect in a fixed buffer and leave in few writes.
#pragma once

#include <cstddef>

struct TextOutput {
    int fd = -1;
    bool may_wait = false;  // a pipe or a terminal: a write waits where a break ends it
    bool failed = false;    // a write went wrong: the rest is not written
    bool flushing = false;  // a flush is under way (a stop may come in the middle)
    std::size_t length = 0;
    char data[1 << 16];
};

void attach_output(TextOutput &out, int fd);
// Text mode: '\n' becomes "\r\n".
void put_text(TextOutput &out, const char *text, std::size_t size);
// One byte as it is, without the line-end conversion.
void put_byte(TextOutput &out, unsigned char byte);
void flush_output(TextOutput &out);
// Flushes, closes the descriptor and reports whether every byte reached it.
bool close_output(TextOutput &out);
