#include "console/files.h"

#include "console/system.h"

static const FileTrap *file_trap = nullptr;

void set_file_trap(const FileTrap *trap)
{
    file_trap = trap;
}

SourceOpen open_source(TextInput &source, const char *name)
{
    int fd = file_trap ? file_trap->open_for_reading(name) : open_for_reading(name);
    if (fd < 0)
        return SourceOpen::missing;
    if (is_directory(fd)) {
        close_descriptor(fd);
        return SourceOpen::unreadable;
    }
    attach_input(source, fd);
    return SourceOpen::opened;
}

bool name_exists(const char *name)
{
    return file_trap ? file_trap->exists(name) : name_stands(name);
}

bool create_recording(TextOutput &recording, const char *name)
{
    int fd = file_trap ? file_trap->create(name) : create_file(name);
    if (fd < 0)
        return false;
    attach_output(recording, fd);
    return true;
}
