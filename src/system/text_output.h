// An output stream in text mode: every line feed goes out as CR LF. The bytes
// collect in a fixed buffer and leave in few writes.
#pragma once

#include <cstddef>

// Where bytes go instead of a descriptor (a caller's sink, in memory): the
// write takes them all, or answers false.
struct OutputTarget {
    bool (*write)(void *context, const char *bytes, std::size_t size) = nullptr;
    void *context = nullptr;
};

struct TextOutput {
    int fd = -1;
    OutputTarget target;  // instead of the descriptor, when it has a write
    bool may_wait = false;  // a pipe or a terminal: a write waits where a break ends it
    bool failed = false;    // a write went wrong: the rest is not written
    bool flushing = false;  // a flush is under way (a stop may come in the middle)
    // A break came while a write waited: what was not written stays in the
    // buffer for the end of the run, and nothing more is put.
    bool interrupted = false;
    // The run is ending: a reader that does not take the bytes soon gets no
    // more of them, and a break changes nothing.
    bool ending = false;
    std::size_t length = 0;
    // While copy is set and copying, the bytes from copy_from on go to copy
    // as well when they leave: written once, for two streams.
    TextOutput *copy = nullptr;
    bool copying = false;
    std::size_t copy_from = 0;
    char data[1 << 16];
};

void attach_output(TextOutput &out, int fd);
// The bytes go to the target instead of a descriptor; a target that does
// not take them all fails the output, as a write that fails does.
void attach_output_to(TextOutput &out, OutputTarget target);
// The puts and flushes below report nothing: a write that fails leaves
// failed set, one that a break interrupted leaves interrupted set.
// Text mode: '\n' becomes "\r\n".
void put_text(TextOutput &out, const char *text, std::size_t size);
// Bytes that are text mode already (their line feeds CR LF), as they are. A
// large block leaves at once, without being copied into the buffer.
void put_written_text(TextOutput &out, const char *bytes, std::size_t size);
// One byte as it is, without the line-end conversion.
void put_byte(TextOutput &out, unsigned char byte);
// A line of two pieces that hold no line feed, and its CR LF.
void put_line(TextOutput &out, const char *lead, std::size_t lead_size, const char *text, std::size_t size);
// The bytes put from now on go to out.copy as well, or, after
// stop_copying, no longer (those put so far go to it now).
void start_copying(TextOutput &out);
void stop_copying(TextOutput &out);
void flush_output(TextOutput &out);
// For the end of the run: from now on the bytes go without waiting long for
// a reader, and what a break interrupted goes on.
void begin_ending(TextOutput &out);
// Flushes, closes the descriptor (lets go of the target) and reports
// whether every byte reached it.
bool close_output(TextOutput &out);
