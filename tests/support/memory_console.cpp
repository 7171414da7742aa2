#include "memory_console.h"

#include "console/console.h"
#include "console/opening.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "system/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void throw_run_end(int status)
{
    throw RunEnded{status};
}

}  // namespace

void MemoryKeys::give(const std::string &given)
{
    bytes = given;
    taken = 0;
}

std::string MemoryKeys::left() const
{
    return bytes.substr(taken);
}

// The bytes, and their end, are there at once.
bool MemoryKeys::await_byte(long)
{
    return true;
}

int MemoryKeys::read_byte()
{
    return taken < bytes.size() ? static_cast<unsigned char>(bytes[taken++]) : -1;
}

long LoggingClock::now()
{
    return time;
}

void LoggingClock::sleep(long milliseconds)
{
    sleeps.push_back(milliseconds);
    time += longest_sleep > 0 && milliseconds > longest_sleep ? longest_sleep : milliseconds;
}

bool MemoryWindow::size(int, int &columns_told, int &lines_told)
{
    if (columns == 0 && lines == 0)
        return false;
    columns_told = columns;
    lines_told = lines;
    return true;
}

void MemoryWindow::flushed(const TerminalView &view_kept)
{
    view = &view_kept;
    if (on_flush)
        on_flush(view_kept);
}

void require(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

int memory_file(const std::string &bytes)
{
    int fd = memfd_create("kiroman-memory", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create works");
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        require(n > 0, "an anonymous file takes its bytes");
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string file_contents(int fd)
{
    std::string bytes;
    char chunk[8192];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, chunk, sizeof chunk, at)) > 0; at += n)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

int piecewise_file(const std::string &bytes, const std::vector<std::size_t> &pieces)
{
    // A datagram socket keeps the boundaries of what was sent: each read
    // gets one piece.
    int ends[2];
    require(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0, "socketpair works");
    std::size_t at = 0;
    for (std::size_t i = 0; i <= pieces.size() && at < bytes.size(); ++i) {
        std::size_t n = i < pieces.size() ? pieces[i] : bytes.size() - at;
        n = n < bytes.size() - at ? n : bytes.size() - at;
        require(n > 0 && send(ends[1], bytes.data() + at, n, 0) == static_cast<ssize_t>(n),
                "a piece of the source is sent whole");
        at += n;
    }
    close(ends[1]);
    return ends[0];
}

void reset_console(int screen_fd, MemoryWorld &world)
{
    console = Console();
    open_console(world.seams(), screen_fd);
    while (take_pending_break() != 0) {
    }
    set_exit_trap(throw_run_end);
}

void release_console()
{
    flush_screen();
    console = Console();
    open_console(system_seams(), STDOUT_FILENO);
}
