#include "run_fixture.h"

#include "base/ending.h"
#include "console/emit.h"
#include "console/screen.h"
#include "system/terminal.h"
#include "record/recording.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Break : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        char pattern[] = "/tmp/kiroman-break-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        std::strcpy(run.source_name, (directory + "/p.txt").c_str());
    }
    void TearDown() override
    {
        std::string rm = "rm -rf " + directory;
        ASSERT_EQ(std::system(rm.c_str()), 0);
        RunFixture::TearDown();
    }
    std::string directory;
};

TEST_F(Break, EndsTheRecordingAndShowsTheCursorAgain)
{
    show_screen_as_terminal(TerminalEncoding::utf8);
    run.options.save_recording = 1;
    ASSERT_TRUE(open_recording(run));
    begin_screen();
    emit("\x1b[%s%s\n", "1;1H", "*        *");
    break_comes(SIGINT);
    // Once the break came, nothing more is drawn; the run ends where it
    // looks for its end.
    EXPECT_FALSE(emit("never drawn\n"));
    EXPECT_EQ(status_of([&] { return run_goes_on(run); }), 128 + SIGINT);
    EXPECT_EQ(attached_recording(), nullptr);
    int fd = open((directory + "/p.rds").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(file_contents(fd), "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n\x1a");
    close(fd);
    // On the screen, not in the recording: the cursor stays below what was
    // drawn, where the line feed left it, and the terminal is put back.
    EXPECT_EQ(screen(), "\x1b[?7l\x1b[2J\x1b[?25l\x1b[1;1H*        *\r\n\x1b[?25h\x1b[?7h");
}

}  // namespace
