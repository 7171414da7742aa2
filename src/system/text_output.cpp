#include "system/text_output.h"

#include "system/system.h"
#include "system/terminal.h"

#include <cstring>

void attach_output(TextOutput &out, int fd)
{
    out.fd = fd;
    out.target = OutputTarget();
    out.may_wait = descriptor_may_wait(fd);
    out.failed = false;
    out.interrupted = false;
    out.ending = false;
    out.length = 0;
    out.copy = nullptr;
    out.copying = false;
    out.copy_from = 0;
}

void attach_output_to(TextOutput &out, OutputTarget target)
{
    attach_output(out, -1);
    out.target = target;
    out.may_wait = false;
}

// Once the run is ending, a reader that does not take the bytes within this
// time gets no more of them: the end does not wait on it.
constexpr long ending_wait_limit = 200;

static long write_some(TextOutput &out, const char *bytes, std::size_t size)
{
    if (out.target.write)
        return out.target.write(out.target.context, bytes, size) ? static_cast<long>(size) : -1;
    if (!out.may_wait)
        return write_descriptor(out.fd, bytes, size);
    return write_or_break(out.fd, bytes, size, out.ending ? ending_wait_limit : -1);
}

static void put_raw(TextOutput &out, const char *bytes, std::size_t size);

// The copied bytes leave for the copy before they leave for out.
static void hand_over_copy(TextOutput &out)
{
    if (out.copy && out.copying && out.length > out.copy_from)
        put_raw(*out.copy, out.data + out.copy_from, out.length - out.copy_from);
    out.copy_from = out.length;
}

// How many of the bytes were written: all of them, unless a write failed
// (the rest has nowhere to go) or a break interrupted one.
static std::size_t write_all(TextOutput &out, const char *bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !out.failed && !out.interrupted) {
        long n = write_some(out, bytes + done, size - done);
        if (n == descriptor_interrupted) {
            // Once ending, a further break changes nothing, but a stop is
            // still served (as it is by break_came).
            if (out.ending)
                take_pending_break();
            else if (break_came())
                out.interrupted = true;
            continue;
        }
        if (n < 0)
            out.failed = true;
        else
            done += static_cast<std::size_t>(n);
    }
    return done;
}

void flush_output(TextOutput &out)
{
    out.flushing = true;
    hand_over_copy(out);
    const std::size_t done = write_all(out, out.data, out.length);
    // What a break left unwritten waits at the front for the end.
    if (done < out.length && !out.failed)
        std::memmove(out.data, out.data + done, out.length - done);
    out.length = out.failed ? 0 : out.length - done;
    out.copy_from = out.length;
    out.flushing = false;
}

void begin_ending(TextOutput &out)
{
    out.ending = true;
    out.interrupted = false;
}

static void put_raw(TextOutput &out, const char *bytes, std::size_t size)
{
    if (out.interrupted)
        return;
    if (out.length == 0 && size >= sizeof out.data / 4 && !out.copy) {
        // A large block (a copy handed over) goes out as it stands, rather
        // than copied into the buffer first; what a break left of it waits
        // in the buffer, as much as it holds.
        out.flushing = true;
        std::size_t done = write_all(out, bytes, size);
        out.flushing = false;
        if (out.interrupted && !out.failed) {
            std::size_t rest = size - done < sizeof out.data ? size - done : sizeof out.data;
            std::memcpy(out.data, bytes + done, rest);
            out.length = rest;
        }
        return;
    }
    if (size <= sizeof out.data - out.length) {
        // The usual case, a line that fits: one copy.
        std::memcpy(out.data + out.length, bytes, size);
        out.length += size;
        return;
    }
    while (size > 0) {
        if (out.length == sizeof out.data)
            flush_output(out);
        if (out.interrupted)
            return;
        std::size_t room = sizeof out.data - out.length;
        std::size_t part = size < room ? size : room;
        std::memcpy(out.data + out.length, bytes, part);
        out.length += part;
        bytes += part;
        size -= part;
    }
}

void put_text(TextOutput &out, const char *text, std::size_t size)
{
    if (out.interrupted)
        return;
    while (size > 0) {
        const char *lf = static_cast<const char *>(std::memchr(text, '\n', size));
        std::size_t plain = lf ? static_cast<std::size_t>(lf - text) : size;
        put_raw(out, text, plain);
        // A break that came during the line's write ends the text there:
        // no line end is added after what stayed unwritten.
        if (!lf || out.interrupted)
            return;
        if (out.length + 2 <= sizeof out.data) {
            out.data[out.length] = '\r';
            out.data[out.length + 1] = '\n';
            out.length += 2;
        } else {
            put_raw(out, "\r\n", 2);
        }
        text += plain + 1;
        size -= plain + 1;
    }
}

void put_written_text(TextOutput &out, const char *bytes, std::size_t size)
{
    if (size >= sizeof out.data / 4 && out.length > 0 && !out.copy)
        flush_output(out);
    put_raw(out, bytes, size);
}

void put_byte(TextOutput &out, unsigned char byte)
{
    char c = static_cast<char>(byte);
    put_raw(out, &c, 1);
}

void put_line(TextOutput &out, const char *lead, std::size_t lead_size, const char *text, std::size_t size)
{
    const std::size_t line = lead_size + size + 2;
    if (out.interrupted)
        return;
    if (line > sizeof out.data - out.length) {
        put_raw(out, lead, lead_size);
        put_raw(out, text, size);
        put_raw(out, "\r\n", 2);
        return;
    }
    char *to = out.data + out.length;
    std::memcpy(to, lead, lead_size);
    std::memcpy(to + lead_size, text, size);
    to[lead_size + size] = '\r';
    to[lead_size + size + 1] = '\n';
    out.length += line;
}

void start_copying(TextOutput &out)
{
    if (out.copying)
        return;
    out.copying = true;
    out.copy_from = out.length;
}

void stop_copying(TextOutput &out)
{
    hand_over_copy(out);
    out.copying = false;
}

bool close_output(TextOutput &out)
{
    flush_output(out);
    if (out.target.write)
        out.target = OutputTarget();
    else if (!close_descriptor(out.fd))
        out.failed = true;
    out.fd = -1;
    return !out.failed;
}
