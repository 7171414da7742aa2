// What a companion command prints when it is asked about itself (its usage,
// its version): the command's whole output, on standard output, so that it
// can be paged or piped as any other output.
#pragma once

#include "text/message.h"

// Shows the answer on standard output and ends the run: status 0 once it is
// all written; status 1, with the message on standard error, when it could
// not be.
[[noreturn]] void exit_after_answer(void (*show_answer)(), Message write_failed);
