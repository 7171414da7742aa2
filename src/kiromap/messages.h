// kiromap's texts (the list is kiromap/messages.def).
#pragma once

#include "console/message.h"

#define KIROMAP_MESSAGE(name, text) extern const Message name;
#include "kiromap/messages.def"
#undef KIROMAP_MESSAGE
