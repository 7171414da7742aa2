// rds2cast's usage text: the version, the command line and its options.
#pragma once

namespace rds2cast {

void print_cast_usage();

}  // namespace rds2cast
