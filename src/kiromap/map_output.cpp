#include "kiromap/map_output.h"

#include "system/system.h"
#include "system/text_output.h"

namespace kiromap {

// Static: the stream's buffer is too large for the stack of every system.
static TextOutput map_output;
static bool into_file = false;

OutputCreation create_map_file(const char *name)
{
    const OutputCreation creation = create_output_file(map_output, name);
    into_file = creation == OutputCreation::created;
    return creation;
}

bool write_map(const DepthMap &map)
{
    if (!into_file)
        attach_output(map_output, standard_output);
    put_text(map_output, map.text.data(), map.text.size());
    return into_file ? finish_output_file(map_output) : close_output(map_output);
}

}  // namespace kiromap
