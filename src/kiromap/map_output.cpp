#include "kiromap/map_output.h"

#include "system/system.h"
#include "system/text_output.h"
#include "kiromap/input/input.h"

#include <cstring>

namespace kiromap {

// Static: the stream's buffer is too large for the stack of every system.
static TextOutput map_output;
static bool into_file = false;

bool names_an_input(const char *output, const std::vector<const char *> &names)
{
    // Inputs are looked at by name alone: a FIFO among them is not opened.
    const int fd = open_for_reading(output);
    if (fd < 0)
        return false;
    bool named = false;
    for (const char *name : names)
        named = named || (std::strcmp(name, standard_input_name) != 0 && same_file(fd, name));
    close_descriptor(fd);
    return named;
}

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
