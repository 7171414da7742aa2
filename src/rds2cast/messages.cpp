#include "rds2cast/messages.h"

#include "console/cp932_encoding.h"

namespace rds2cast {

#define KIROMAN_MESSAGE(name, text) KIROMAN_DEFINE_MESSAGE(name, text)
#include "rds2cast/messages.def"
#undef KIROMAN_MESSAGE

}  // namespace rds2cast
