// rds2cast's own texts (the list is rds2cast/messages.def).
#pragma once

#include "console/message.h"

namespace rds2cast {

#define KIROMAN_MESSAGE(name, text) extern const Message name;
#include "rds2cast/messages.def"
#undef KIROMAN_MESSAGE

}  // namespace rds2cast
