#include "console/system.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

long read_descriptor(int fd, void *buffer, std::size_t size)
{
    for (;;) {
        ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n < 0 ? -1 : static_cast<long>(n);
    }
}

long write_descriptor(int fd, const void *bytes, std::size_t size)
{
    for (;;) {
        ssize_t n = write(fd, bytes, size);
        if (n > 0)
            return static_cast<long>(n);
        if (n < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

bool close_descriptor(int fd)
{
    return close(fd) == 0;
}

int open_for_reading(const char *name)
{
    return open(name, O_RDONLY | O_CLOEXEC);
}

bool is_directory(int fd)
{
    struct stat info;
    // What cannot even be looked at cannot be read either.
    return fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
}

bool name_stands(const char *name)
{
    // lstat: a dangling link stands there too.
    struct stat info;
    return lstat(name, &info) == 0;
}

int create_file(const char *name)
{
    return open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long milliseconds_now()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
