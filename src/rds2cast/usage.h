// rds2cast's usage text (the version, the command line and its options) and
// its version line.
#pragma once

namespace rds2cast {

void print_cast_usage();
void print_cast_version();

}  // namespace rds2cast
