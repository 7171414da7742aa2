/*
 * Opens an input, reads it in one or several steps, and closes it. open_input fills an OpenInput,
 * read_more appends to the caller's vector from where the descriptor stands, and close_input ends
 * it; read_input runs the three in turn. Because the vector carries over between calls, a caller
 * can read the first bytes, decide what they are, and then read the rest without seeking, which
 * also works on a pipe.
 */
#include "kiromap/input/input.h"

#include "system/system.h"

#include <cstring>

namespace kiromap {

Failed open_input(const char *name, OpenInput &input)
{
    // Whatever the struct held is overwritten without being closed, so it must not still own an
    // open file.
    input = OpenInput();
    if (std::strcmp(name, standard_input_name) == 0) {
        input.fd = standard_input;
        return Failed::nothing;
    }
    const int fd = open_for_reading(name);
    if (fd < 0)
        return name_stands(name) ? Failed::input_unreadable : Failed::input_missing;
    input.fd = fd;
    // Marks the descriptor as owned here; standard input keeps this false, so close_input leaves
    // it open.
    input.named = true;
    if (is_directory(fd)) {
        close_input(input);
        return Failed::input_unreadable;
    }
    return Failed::nothing;
}

// Resetting the struct makes a second call harmless, so callers may close after a failed
// open_input as well as after a good one.
void close_input(OpenInput &input)
{
    if (input.named)
        close_descriptor(input.fd);
    input = OpenInput();
}

// The limit counts what the vector already holds. With 65536 bytes read as a head, a second call
// with whole set and up_to 100000 asks for at most 34465 more, and reaching 100001 is too large.
// Without whole, reading stops at up_to and says nothing of what follows. An input that ends early
// is no failure, and any failure also empties the bytes of earlier calls.
Failed read_more(const OpenInput &input, std::size_t up_to, bool whole, Bytes &bytes)
{
    const std::size_t chunk = std::size_t{1} << 16;
    // One byte past the bound is enough to tell an input too large.
    const std::size_t wanted = whole ? up_to + 1 : up_to;
    while (bytes.size() < wanted) {
        const std::size_t had = bytes.size();
        const std::size_t room = wanted - had;
        bytes.resize(had + (room < chunk ? room : chunk));
        const long n = read_descriptor(input.fd, bytes.data() + had, bytes.size() - had);
        // Nothing was read, so the space just added is taken off again and the same read is
        // retried; this is tested ahead of the general error below.
        if (n == descriptor_interrupted) {
            bytes.resize(had);
            continue;
        }
        if (n < 0) {
            bytes.clear();
            return Failed::input_unreadable;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (n == 0)
            return Failed::nothing;
    }
    if (whole && bytes.size() > up_to) {
        bytes.clear();
        return Failed::input_too_large;
    }
    return Failed::nothing;
}

Failed read_input(const char *name, std::size_t max_bytes, Bytes &bytes)
{
    bytes.clear();
    OpenInput input;
    Failed fault = open_input(name, input);
    if (fault == Failed::nothing)
        fault = read_more(input, max_bytes, true, bytes);
    close_input(input);
    return fault;
}

}  // namespace kiromap
