#include "console/text_output.h"

#include "console/run_exit.h"
#include "console/system.h"
#include "console/terminal.h"

#include <cstring>

void attach_output(TextOutput &out, int fd)
{
    out.fd = fd;
    out.may_wait = descriptor_may_wait(fd);
    out.failed = false;
    out.length = 0;
}

// Once the run is ending, a reader that does not take the bytes within this
// time gets no more of them: the end does not wait on it.
constexpr long ending_wait_limit = 200;

static long write_some(TextOutput &out, const char *bytes, std::size_t size)
{
    if (!out.may_wait)
        return write_descriptor(out.fd, bytes, size);
    return write_or_break(out.fd, bytes, size, run_is_ending() ? ending_wait_limit : -1);
}

void flush_output(TextOutput &out)
{
    std::size_t done = 0;
    out.flushing = true;
    // After a failed write the rest has nowhere to go.
    while (done < out.length && !out.failed) {
        long n = write_some(out, out.data + done, out.length - done);
        if (n == descriptor_interrupted) {
            // Once ending, a further break changes nothing, but a stop is
            // still served.
            if (run_is_ending())
                take_pending_break();
            else
                check_break();
            continue;
        }
        if (n < 0)
            out.failed = true;
        else
            done += static_cast<std::size_t>(n);
    }
    out.length = 0;
    out.flushing = false;
}

static void put_raw(TextOutput &out, const char *bytes, std::size_t size)
{
    if (size <= sizeof out.data - out.length) {
        // The usual case, a line that fits: one copy.
        std::memcpy(out.data + out.length, bytes, size);
        out.length += size;
        return;
    }
    while (size > 0) {
        if (out.length == sizeof out.data)
            flush_output(out);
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
    while (size > 0) {
        const char *lf = static_cast<const char *>(std::memchr(text, '\n', size));
        std::size_t plain = lf ? static_cast<std::size_t>(lf - text) : size;
        put_raw(out, text, plain);
        if (!lf)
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

void put_byte(TextOutput &out, unsigned char byte)
{
    char c = static_cast<char>(byte);
    put_raw(out, &c, 1);
}

bool close_output(TextOutput &out)
{
    flush_output(out);
    if (!close_descriptor(out.fd))
        out.failed = true;
    out.fd = -1;
    return !out.failed;
}
