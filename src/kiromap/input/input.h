// An input: a named file, or standard input when the name is "-". Read
// whole into memory (a picture, a text), or its first bytes alone and the
// rest streamed by the reader (a video clip).
#pragma once

#include "results/outcome.h"

#include <cstddef>
#include <vector>

namespace kiromap {

using Bytes = std::vector<unsigned char>;

inline constexpr char standard_input_name[] = "-";

// An input open for reading; a named file is closed by close_input.
struct OpenInput {
    int fd = -1;
    bool named = false;
};

// input_missing when nothing stands under the name, input_unreadable when
// something does but cannot be read (a directory, no permission).
Failed open_input(const char *name, OpenInput &input);
void close_input(OpenInput &input);

// Reads bytes from where the input stands, appending them, until its end or
// until `bytes` holds `up_to`: input_unreadable on a read error. An input
// that holds more than `up_to` is input_too_large when `whole` is asked for.
Failed read_more(const OpenInput &input, std::size_t up_to, bool whole, Bytes &bytes);

// The input whole: read_more's faults, and open_input's.
Failed read_input(const char *name, std::size_t max_bytes, Bytes &bytes);

}  // namespace kiromap
