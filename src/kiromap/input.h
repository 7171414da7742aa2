// An input read whole into memory: a named file, or standard input when the
// name is "-".
#pragma once

#include "kiromap/fault.h"

#include <cstddef>
#include <vector>

namespace kiromap {

using Bytes = std::vector<unsigned char>;

inline constexpr char standard_input_name[] = "-";

// input_missing when nothing stands under the name, input_unreadable when
// something does but cannot be read (a directory, no permission, a read
// error), input_too_large past max_bytes.
Fault read_input(const char *name, std::size_t max_bytes, Bytes &bytes);

}  // namespace kiromap
