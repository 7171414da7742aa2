#include "console/text_input.h"

#include "console/system.h"

void attach_input(TextInput &in, int fd)
{
    in.fd = fd;
    in.at_end = false;
    in.failed = false;
    in.position = 0;
    in.length = 0;
}

static bool refill(TextInput &in)
{
    long n = read_descriptor(in.fd, in.data, sizeof in.data);
    if (n > 0) {
        in.position = 0;
        in.length = static_cast<std::size_t>(n);
        return true;
    }
    // An error ends the data too, so that no reader can loop on it.
    if (n < 0)
        in.failed = true;
    in.at_end = true;
    return false;
}

std::size_t read_text_line(TextInput &in, char *dest, std::size_t max_chars)
{
    std::size_t stored = 0;
    while (stored < max_chars) {
        if (in.at_end)
            break;
        if (in.position == in.length && !refill(in))
            break;
        unsigned char c = in.data[in.position];
        if (c == 0x1A) {
            // The end of the data stays: the byte is left unread.
            in.at_end = true;
            break;
        }
        ++in.position;
        if (c == '\r')
            continue;
        dest[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return stored;
}

void close_input(TextInput &in)
{
    if (in.fd >= 0)
        close_descriptor(in.fd);
    in.fd = -1;
}
