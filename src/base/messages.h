// The system's texts (the list is base/messages.def).
#pragma once

#include "console/message.h"

#define KIROMAN_MESSAGE(name, text) extern const Message name;
#include "base/messages.def"
#undef KIROMAN_MESSAGE
