// The usage text: the version, the command line and its options.
#pragma once

void print_usage();
