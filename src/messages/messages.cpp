#include "messages/messages.h"

#include "text/cp932_encoding.h"

#define KIROMAN_MESSAGE(name, text) KIROMAN_DEFINE_MESSAGE(name, text)
#include "messages/messages.def"
#undef KIROMAN_MESSAGE
