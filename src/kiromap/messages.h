// kiromap's texts (the list is kiromap/messages.def).
#pragma once

#include "console/message.h"

namespace kiromap {

#define KIROMAP_MESSAGE(name, text) extern const Message name;
#include "kiromap/messages.def"
#undef KIROMAP_MESSAGE

}  // namespace kiromap
