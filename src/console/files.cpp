#include "console/files.h"

#include "console/console.h"
#include "system/terminal.h"
#include "system/system.h"

void set_file_trap(const FileTrap *trap)
{
    console.file_trap = trap;
}

SourceOpen open_source(TextInput &source, const char *name)
{
    const FileTrap *file_trap = console.file_trap;
    int fd;
    // A stop (Ctrl-Z) while the open waited is served, and the open tried
    // again; a break is told.
    while ((fd = file_trap ? file_trap->open_for_reading(name) : open_for_reading(name)) == open_interrupted) {
        if (break_came())
            return SourceOpen::interrupted;
    }
    if (fd == name_denied)
        return SourceOpen::unreadable;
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
    return console.file_trap ? console.file_trap->exists(name) : name_stands(name);
}

bool names_source(const TextInput &source, const char *name)
{
    return console.file_trap ? console.file_trap->is_source(name) : same_file(source.fd, name);
}

RecordingCreation create_recording(TextOutput &recording, const char *name, bool exclusive)
{
    const FileTrap *file_trap = console.file_trap;
    int fd;
    while ((fd = file_trap ? file_trap->create(name, exclusive) : create_file(name, exclusive)) == open_interrupted) {
        if (break_came())
            return RecordingCreation::interrupted;
    }
    if (fd == name_taken)
        return RecordingCreation::taken;
    if (fd < 0)
        return RecordingCreation::failed;
    attach_output(recording, fd);
    return RecordingCreation::created;
}
