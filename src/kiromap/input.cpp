#include "kiromap/input.h"

#include "console/system.h"

#include <cstring>

namespace kiromap {

static Fault read_all(int fd, std::size_t max_bytes, Bytes &bytes)
{
    bytes.clear();
    const std::size_t chunk = std::size_t{1} << 16;
    for (;;) {
        std::size_t had = bytes.size();
        // One byte past the bound is enough to tell an input too large.
        std::size_t room = max_bytes + 1 - had;
        bytes.resize(had + (room < chunk ? room : chunk));
        long n = read_descriptor(fd, bytes.data() + had, bytes.size() - had);
        if (n < 0) {
            bytes.clear();
            return Fault::input_unreadable;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (bytes.size() > max_bytes) {
            bytes.clear();
            return Fault::input_too_large;
        }
        if (n == 0)
            return Fault::none;
    }
}

Fault read_input(const char *name, std::size_t max_bytes, Bytes &bytes)
{
    if (std::strcmp(name, standard_input_name) == 0)
        return read_all(standard_input, max_bytes, bytes);
    int fd = open_for_reading(name);
    if (fd < 0)
        return name_stands(name) ? Fault::input_unreadable : Fault::input_missing;
    Fault fault = is_directory(fd) ? Fault::input_unreadable : read_all(fd, max_bytes, bytes);
    close_descriptor(fd);
    return fault;
}

}  // namespace kiromap
