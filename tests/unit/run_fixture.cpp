#include "run_fixture.h"

#include "base/ending.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "system/terminal.h"
#include "synth/synthesis.h"

#include <csignal>
#include <iconv.h>
#include <unistd.h>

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
    reset_console(screen_fd, world);
    prepare_run_end(run);
    start_row_builder(run.synth);
}

int RunFixture::status_at_run_end()
{
    if (!run.end_met.met) {
        ADD_FAILURE() << "the step stopped without noting an end";
        return -1;
    }
    const Outcome outcome = take_end(run);
    return status_at_end(outcome.status, outcome.break_signal);
}

void RunFixture::TearDown()
{
    release_console();
    close(screen_fd);
    close_input(run.source);
}

void RunFixture::break_comes(int signal_number)
{
    // Whoever started the tests may have left the signal ignored (a shell
    // does for a job it puts in the background) or blocked: it is not the
    // test's to keep.
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    ASSERT_EQ(sigprocmask(SIG_UNBLOCK, &only, nullptr), 0);
    catch_breaks();
    // Unblocked in a process of one thread, it is delivered before raise
    // returns.
    ASSERT_EQ(std::raise(signal_number), 0);
}

void RunFixture::source_holds(const std::string &bytes)
{
    close_input(run.source);
    attach_input(run.source, memory_file(bytes));
}

void RunFixture::keys(const std::string &bytes)
{
    world.keys.give(bytes);
    restart_keyboard();
}

void RunFixture::use_files(Files &files)
{
    world.files = &files;
    reset_console(screen_fd, world);
}

void RunFixture::line_holds(const std::string &digits)
{
    std::string line = digits + "\n";
    std::memcpy(run.line.text, line.c_str(), line.size() + 1);
    run.line.text[line_sentinel] = '\n';
}

std::string RunFixture::screen()
{
    flush_screen();
    return file_contents(screen_fd);
}

std::string RunFixture::keys_left()
{
    return world.keys.left();
}
