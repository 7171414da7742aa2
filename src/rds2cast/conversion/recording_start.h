// How a recording begins, which a file that is none does not: an
// animation's clear screen and hidden cursor (base/ending.h), a first
// frame listed with /P (its guide row), or a listing of nothing (the cursor
// shown, and no more).
#pragma once

#include <cstddef>

namespace rds2cast {

// The first piece of the file, as the walk through a recording shows it.
bool begins_recording(const char *piece, std::size_t size);

}  // namespace rds2cast
