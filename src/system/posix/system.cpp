#include "system/system.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

void claim_standard_descriptors()
{
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the one closed.
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

long read_descriptor(int fd, void *buffer, std::size_t size)
{
    ssize_t n = read(fd, buffer, size);
    if (n < 0)
        return errno == EINTR ? descriptor_interrupted : -1;
    return static_cast<long>(n);
}

long write_descriptor(int fd, const void *bytes, std::size_t size)
{
    ssize_t n = write(fd, bytes, size);
    if (n > 0)
        return static_cast<long>(n);
    return n < 0 && errno == EINTR ? descriptor_interrupted : -1;
}

void pass_bytes_unchanged(int)
{
}

bool close_descriptor(int fd)
{
    return close(fd) == 0;
}

bool descriptor_may_wait(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(fd);
}

bool descriptor_is_terminal(int fd)
{
    return isatty(fd) != 0;
}

int open_for_reading(const char *name)
{
    // Without O_NONBLOCK the open of a FIFO would wait for a writer where no
    // break can end the wait; the first read waits instead, where one can.
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (errno == EINTR)
        return open_interrupted;
    return errno == EACCES || errno == EPERM ? name_denied : name_missing;
}

bool is_directory(int fd)
{
    struct stat info;
    // What cannot even be looked at cannot be read either.
    return fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
}

long long seek_descriptor(int fd, long long offset, int from)
{
    const int whence = from == 0 ? SEEK_SET : from == 1 ? SEEK_CUR : SEEK_END;
    const off_t place = lseek(fd, static_cast<off_t>(offset), whence);
    return place < 0 ? -1 : static_cast<long long>(place);
}

long long file_size(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
}

bool name_stands(const char *name)
{
    // lstat: a dangling link stands there too.
    struct stat info;
    return lstat(name, &info) == 0;
}

bool same_file(int fd, const char *name)
{
    struct stat open_file;
    struct stat named;
    return fstat(fd, &open_file) == 0 && stat(name, &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

NameKind look_at_name(const char *name)
{
    struct stat info;
    if (lstat(name, &info) != 0)
        return NameKind::none;
    if (S_ISLNK(info.st_mode))
        return NameKind::link;
    return S_ISREG(info.st_mode) ? NameKind::file : NameKind::other;
}

int create_file(const char *name)
{
    // Read and write: a FIFO then opens at once, whether a reader is there
    // or not, and its writes wait where a break can end them.
    int fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        return fd;
    return errno == EINTR ? open_interrupted : name_missing;
}

bool same_open_file(int a, int b)
{
    struct stat first;
    struct stat second;
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void truncate_file(int fd)
{
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        (void)ftruncate(fd, 0);
}

// The file made beside and the one it is to replace. The names stay put
// while beside_made is set, so that a fault's handler can remove the file.
static char beside_name[PATH_MAX];
static char replaced_name[PATH_MAX];
static volatile std::sig_atomic_t beside_made = 0;

int create_beside(const char *name)
{
    if (beside_made || std::strlen(name) >= sizeof replaced_name)
        return name_missing;
    std::strcpy(replaced_name, name);
    // The process's number sets the name apart from another run's; a file
    // left by a run killed before it could remove it is stepped over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(beside_name, sizeof beside_name, "%s.%ld.%d.tmp", name,
                                         static_cast<long>(getpid()), attempt);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof beside_name)
            return name_missing;
        // Known to a signal's handler before it stands, so that a break the
        // moment after it is made removes it too; a name taken already is
        // one of this process's number, left by one that died.
        beside_made = 1;
        const int fd = open(beside_name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        beside_made = 0;
        if (errno == EINTR)
            return open_interrupted;
        if (errno != EEXIST)
            return name_missing;
    }
    return name_missing;
}

bool put_beside_in_place()
{
    if (!beside_made)
        return false;
    const bool put = rename(beside_name, replaced_name) == 0;
    if (put)
        beside_made = 0;
    else
        remove_beside();
    return put;
}

void remove_beside()
{
    // Called from a fault's handler too: unlink only.
    if (!beside_made)
        return;
    beside_made = 0;
    unlink(beside_name);
}

bool keep_written(int fd)
{
    // A file system that cannot sync (a device, some network ones) says so
    // with EINVAL: what it was given is all it keeps.
    return fsync(fd) == 0 || errno == EINVAL;
}

bool terminal_size(int fd, int &columns, int &lines)
{
    struct winsize size;
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    columns = size.ws_col;
    lines = size.ws_row;
    return true;
}

bool controlling_terminal_size(int &columns, int &lines)
{
    // Not made the controlling terminal of a process that has none, and not
    // left open for a program it starts.
    const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool told = terminal_size(fd, columns, lines);
    close(fd);
    return told;
}

long milliseconds_now()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
