#include "kiromap/input/input.h"

#include "system/system.h"

#include <cstring>

namespace kiromap {

Fault open_input(const char *name, OpenInput &input)
{
    input = OpenInput();
    if (std::strcmp(name, standard_input_name) == 0) {
        input.fd = standard_input;
        return Fault::none;
    }
    const int fd = open_for_reading(name);
    if (fd < 0)
        return name_stands(name) ? Fault::input_unreadable : Fault::input_missing;
    input.fd = fd;
    input.named = true;
    if (is_directory(fd)) {
        close_input(input);
        return Fault::input_unreadable;
    }
    return Fault::none;
}

void close_input(OpenInput &input)
{
    if (input.named)
        close_descriptor(input.fd);
    input = OpenInput();
}

Fault read_more(const OpenInput &input, std::size_t up_to, bool whole, Bytes &bytes)
{
    const std::size_t chunk = std::size_t{1} << 16;
    // One byte past the bound is enough to tell an input too large.
    const std::size_t wanted = whole ? up_to + 1 : up_to;
    while (bytes.size() < wanted) {
        const std::size_t had = bytes.size();
        const std::size_t room = wanted - had;
        bytes.resize(had + (room < chunk ? room : chunk));
        const long n = read_descriptor(input.fd, bytes.data() + had, bytes.size() - had);
        if (n == descriptor_interrupted) {
            bytes.resize(had);
            continue;
        }
        if (n < 0) {
            bytes.clear();
            return Fault::input_unreadable;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (n == 0)
            return Fault::none;
    }
    if (whole && bytes.size() > up_to) {
        bytes.clear();
        return Fault::input_too_large;
    }
    return Fault::none;
}

Fault read_input(const char *name, std::size_t max_bytes, Bytes &bytes)
{
    bytes.clear();
    OpenInput input;
    Fault fault = open_input(name, input);
    if (fault == Fault::none)
        fault = read_more(input, max_bytes, true, bytes);
    close_input(input);
    return fault;
}

}  // namespace kiromap
