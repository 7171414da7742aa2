#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const FileTrap *file_trap = nullptr;

void set_file_trap(const FileTrap *trap)
{
    file_trap = trap;
}

SourceOpen open_source(TextInput &source, const char *name)
{
    int fd = file_trap ? file_trap->open_for_reading(name) : open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SourceOpen::missing;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return SourceOpen::unreadable;
    }
    attach_input(source, fd);
    return SourceOpen::opened;
}

bool name_exists(const char *name)
{
    if (file_trap)
        return file_trap->exists(name);
    struct stat info;
    return lstat(name, &info) == 0;
}

bool create_recording(TextOutput &recording, const char *name)
{
    int fd = file_trap ? file_trap->create(name) : open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    attach_output(recording, fd);
    return true;
}
