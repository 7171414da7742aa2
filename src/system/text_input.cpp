#include "system/text_input.h"

#include "system/system.h"
#include "system/terminal.h"
#include "system/text_mode.h"
#include "kernels/line_ends.h"

#include <cstring>

// A refill's room: the buffer but its slack, which is never filled.
constexpr std::size_t refill_room = sizeof TextInput::data - TextInput::slack;

void attach_input(TextInput &in, int fd)
{
    in.fd = fd;
    in.memory = nullptr;
    in.memory_left = 0;
    in.buffered = in.data;
    in.in_place_left = 0;
    in.may_wait = descriptor_may_wait(fd);
    in.typed = in.may_wait && is_keyboard_terminal(fd);
    in.at_end = false;
    in.data_ended = false;
    in.failed = false;
    in.position = 0;
    in.length = 0;
    in.specials_found = false;
}

void attach_input_to_bytes(TextInput &in, const unsigned char *bytes, std::size_t size)
{
    attach_input(in, -1);
    in.may_wait = false;
    in.typed = false;
    in.memory = bytes;
    in.memory_left = size;
    in.in_place_left = size < TextInput::slack ? 0 : (size - TextInput::slack) / refill_room * refill_room;
}

// As a read of a file: as many of the bytes in memory as the room takes.
static long read_memory(TextInput &in, std::size_t room)
{
    const std::size_t n = in.memory_left < room ? in.memory_left : room;
    if (n > 0)
        std::memcpy(in.data, in.memory, n);
    in.memory += n;
    in.memory_left -= n;
    return static_cast<long>(n);
}

// The index of the first byte b at or after from, or length.
static std::size_t find_byte(const TextInput &in, unsigned char b, std::size_t from)
{
    const void *found = std::memchr(in.buffered + from, b, in.length - from);
    return found ? static_cast<std::size_t>(static_cast<const unsigned char *>(found) - in.buffered) : in.length;
}

// A file is read, not mapped: its pages' faults and the first pass over
// them cost as much as the copy into a buffer that stays in the cache.
static bool refill(TextInput &in)
{
    if (in.in_place_left > 0) {
        in.buffered = in.memory;
        in.memory += refill_room;
        in.memory_left -= refill_room;
        in.in_place_left -= refill_room;
        in.position = 0;
        in.length = refill_room;
        in.specials_found = false;
        return true;
    }
    long n;
    const std::size_t room = refill_room;
    while ((n = in.memory     ? read_memory(in, room)
                : in.typed    ? read_typed_or_break(in.fd, in.data, room)
                : in.may_wait ? read_or_break(in.fd, in.data, room)
                              : read_descriptor(in.fd, in.data, room)) == descriptor_interrupted) {
        // A stop is served and the read tried again; a break ends the
        // data there, and the run takes it at its next wait or edge of a
        // frame.
        if (break_came())
            break;
    }
    if (n > 0) {
        in.buffered = in.data;
        in.position = 0;
        in.length = static_cast<std::size_t>(n);
        in.specials_found = false;
        return true;
    }
    // An error ends the data too, so that no reader can loop on it.
    if (n < 0 && n != descriptor_interrupted)
        in.failed = true;
    in.at_end = true;
    in.data_ended = true;
    return false;
}

// A 0x1A is looked for this far ahead at a time: a reader that takes only a
// line or two of the buffer through a read need not have all of it looked
// through.
constexpr std::size_t end_of_text_window = 4096;

// The first 0x1A from from on within the window, or where the window ends.
static std::size_t find_end_of_text(const TextInput &in, std::size_t from)
{
    std::size_t end = in.length - from < end_of_text_window ? in.length : from + end_of_text_window;
    const void *found = std::memchr(in.buffered + from, end_of_text, end - from);
    return found ? static_cast<std::size_t>(static_cast<const unsigned char *>(found) - in.buffered) : end;
}

// The bytes passed in place since the refill hold neither, so the first
// of each from the read position is the first of the buffered bytes.
static void find_specials(TextInput &in)
{
    if (in.specials_found)
        return;
    in.next_cr = find_byte(in, '\r', in.position);
    in.next_eof = find_end_of_text(in, in.position);
    in.specials_found = true;
}

std::size_t read_text_line(TextInput &in, char *dest, std::size_t max_chars)
{
    // The buffered bytes are taken a span at a time (up to the line feed, the
    // room left, a CR or 0x1A), not byte by byte: reading is much of the
    // work of a long animation.
    std::size_t stored = 0;
    while (stored < max_chars) {
        // A terminal's end of the data is no lasting state: once met, it
        // stays met.
        if (in.data_ended) {
            in.at_end = true;
            break;
        }
        if (in.position == in.length && !refill(in))
            break;
        find_specials(in);
        // Lines taken in place may have gone past the window looked through.
        if (in.next_eof < in.position)
            in.next_eof = find_end_of_text(in, in.position);
        const unsigned char *p = in.buffered + in.position;
        std::size_t avail = in.length - in.position;
        std::size_t room = max_chars - stored;
        std::size_t n = avail < room ? avail : room;
        const void *lf = std::memchr(p, '\n', n);
        if (lf)
            n = static_cast<std::size_t>(static_cast<const unsigned char *>(lf) - p) + 1;
        std::size_t special = in.next_cr < in.next_eof ? in.next_cr : in.next_eof;
        std::size_t plain = special - in.position < n ? special - in.position : n;
        std::memcpy(dest + stored, p, plain);
        stored += plain;
        in.position += plain;
        if (plain == n) {
            if (lf)
                break;
            continue;
        }
        if (in.position == in.next_eof && in.next_eof < in.length && in.buffered[in.next_eof] != end_of_text) {
            // The end of the window looked through: the next one.
            in.next_eof = find_end_of_text(in, in.position);
            continue;
        }
        if (in.position == in.next_eof) {
            // The end of the data stays: the byte is left unread.
            in.at_end = true;
            in.data_ended = true;
            break;
        }
        ++in.position;  // a CR is dropped
        in.next_cr = find_byte(in, '\r', in.position);
    }
    return stored;
}

void skip_line_ends(TextInput &in)
{
    while (!in.data_ended) {
        if (in.position == in.length && !refill(in))
            return;
        in.position += line_ends(in.buffered + in.position, in.length - in.position);
        if (in.position < in.length) {
            // The CRs passed stand behind the read position now.
            if (in.specials_found)
                in.next_cr = find_byte(in, '\r', in.position);
            else
                find_specials(in);
            return;
        }
    }
}

bool ended_at_end_of_text(const TextInput &in)
{
    // The 0x1A that ended the data is left unread where it stands.
    return in.at_end && !in.failed && in.position < in.length && in.buffered[in.position] == end_of_text;
}

bool fill_ahead(TextInput &in)
{
    if (in.data_ended)
        return false;
    return in.position < in.length || refill(in);
}

void pass_bytes(TextInput &in, std::size_t n)
{
    in.position += n;
    // The first CR ahead is looked for again when a read needs it.
    in.specials_found = false;
}

void close_input(TextInput &in)
{
    if (in.fd >= 0)
        close_descriptor(in.fd);
    in.fd = -1;
    in.memory = nullptr;
    in.memory_left = 0;
    in.buffered = in.data;
    in.in_place_left = 0;
}
