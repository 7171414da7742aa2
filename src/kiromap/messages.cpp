#include "kiromap/messages.h"

#include "console/cp932_encoding.h"

namespace kiromap {

#define KIROMAP_MESSAGE(name, text) KIROMAN_DEFINE_MESSAGE(name, text)
#include "kiromap/messages.def"
#undef KIROMAP_MESSAGE

}  // namespace kiromap
