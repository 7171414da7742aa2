// rds2cast's usage text: the version, the command line and its options.
#pragma once

void print_cast_usage();
