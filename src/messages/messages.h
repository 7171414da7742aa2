// The system's texts (the list is messages/messages.def).
#pragma once

#include "text/message.h"

#define KIROMAN_MESSAGE(name, text) extern const Message name;
#include "messages/messages.def"
#undef KIROMAN_MESSAGE
