#include "kiromap/map_output.h"

#include "console/system.h"
#include "console/text_output.h"

namespace kiromap {

// Static: the stream's buffer is too large for the stack of every system.
static TextOutput map_output;

bool write_map(const DepthMap &map)
{
    attach_output(map_output, standard_output);
    put_text(map_output, map.text.data(), map.text.size());
    return close_output(map_output);
}

}  // namespace kiromap
