#include "memory_console.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/pause.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "system/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::vector<long> *pauses_asked = nullptr;

void log_pause(long milliseconds)
{
    if (pauses_asked)
        pauses_asked->push_back(milliseconds);
}

}  // namespace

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

void reset_console(int screen_fd, int keyboard_fd, std::vector<long> *pause_log)
{
    console = Console();
    attach_screen(screen_fd);
    attach_keyboard(keyboard_fd);
    while (take_pending_break() != 0) {
    }
    pauses_asked = pause_log;
    set_pause_trap(log_pause);
}

int status_at_end(int status, int break_signal)
{
    if (break_signal) {
        put_console_back_at_break();
        return 128 + break_signal;
    }
    status = put_console_back(status);
    if (int signal_number = take_pending_break())
        return 128 + signal_number;
    return status;
}

void release_console()
{
    flush_screen();
    console = Console();
    pauses_asked = nullptr;
    attach_screen(STDOUT_FILENO);
    attach_keyboard(STDIN_FILENO);
}
