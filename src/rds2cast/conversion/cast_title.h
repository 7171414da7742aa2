// The title of what is made of a recording: the name behind its last
// directory, in UTF-8, its control characters as "?" as a UTF-8 terminal is
// shown them.
#pragma once

#include <string>

namespace rds2cast {

std::string cast_title(const char *name);

}  // namespace rds2cast
