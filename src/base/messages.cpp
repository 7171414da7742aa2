#include "base/messages.h"

#include "console/cp932_encoding.h"

#define KIROMAN_MESSAGE(name, text) KIROMAN_DEFINE_MESSAGE(name, text)
#include "base/messages.def"
#undef KIROMAN_MESSAGE
