#include "run_fixture.h"

#include "console/emit.h"
#include "console/keyboard.h"
#include "console/pause.h"
#include "console/run_exit.h"
#include "console/screen.h"
#include "synth/synthesis.h"

#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

static std::vector<long> *pause_log = nullptr;

int memory_file(const std::string &bytes)
{
    int fd = memfd_create("kiroman-test", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string converted(const std::string &text, const char *from, const char *to)
{
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = text;
    std::string out(in.size() * 3 + 8, '\0');
    char *src = in.data();
    char *dst = out.data();
    size_t src_left = in.size();
    size_t dst_left = out.size();
    EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

std::string cp932(const std::string &utf8)
{
    return converted(utf8, "UTF-8", "CP932");
}

void RunFixture::SetUp()
{
    screen_fd = memory_file("");
    attach_screen(screen_fd);
    keys("");
    record_into(nullptr);
    set_exit_trap([](int status) { throw RunEnded{status}; });
    pause_log = &pauses;
    set_pause_trap([](long ms) { pause_log->push_back(ms); });
    fill_dot_cycle(run.synth);
    refresh_seed_strip(run.synth);
}

void RunFixture::TearDown()
{
    flush_screen();
    set_exit_trap(nullptr);
    set_pause_trap(nullptr);
    record_into(nullptr);
    attach_screen(STDOUT_FILENO);
    attach_keyboard(STDIN_FILENO);
    close(screen_fd);
    close(keyboard_fd);
    close_input(run.source);
}

void RunFixture::source_holds(const std::string &bytes)
{
    close_input(run.source);
    attach_input(run.source, memory_file(bytes));
}

void RunFixture::keys(const std::string &bytes)
{
    if (keyboard_fd >= 0)
        close(keyboard_fd);
    keyboard_fd = memory_file(bytes);
    attach_keyboard(keyboard_fd);
}

std::string file_contents(int fd)
{
    std::string bytes;
    char chunk[8192];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, chunk, sizeof chunk, at)) > 0; at += n)
        bytes.append(chunk, static_cast<size_t>(n));
    return bytes;
}

std::string RunFixture::screen()
{
    flush_screen();
    return file_contents(screen_fd);
}

std::string RunFixture::keys_left()
{
    std::string bytes;
    char chunk[256];
    ssize_t n;
    while ((n = read(keyboard_fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<size_t>(n));
    return bytes;
}
