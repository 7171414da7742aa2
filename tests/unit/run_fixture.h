// A run set up in memory (tests/support/memory_console.h): the screen and
// the source are anonymous files, the keyboard gives bytes, the clock keeps
// the pauses, and the end of the run handed back to the test by the step
// that met it.
#pragma once

#include "base/run.h"
#include "memory_console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The source holds these bytes.
    void source_holds(const std::string &bytes);
    // The keyboard gives these bytes, then ends.
    void keys(const std::string &bytes);
    // The run's files are these from here on (the screen set up afresh).
    void use_files(Files &files);
    // Everything written to the screen so far.
    std::string screen();
    // The keys nobody took.
    std::string keys_left();
    // A break for real: the signal sent to the process, caught as a run
    // catches it (system/terminal.h: catch_breaks), taken by the run's next
    // wait or edge.
    void break_comes(int signal_number);
    // Puts the digits and their line feed into the line buffer, as a read
    // of them leaves it.
    void line_holds(const std::string &digits);
    // Runs f, a step of the run, which must meet the run's end and say so
    // (false); returns the status the process would end with.
    template <typename F> int status_of(F f)
    {
        if (f()) {
            ADD_FAILURE() << "the run did not end";
            return -1;
        }
        return status_at_run_end();
    }
    // The end the run met taken as the top of the run takes it.
    int status_at_run_end();

    std::unique_ptr<::Run> run_owner = std::make_unique<::Run>();
    ::Run &run = *run_owner;
    MemoryWorld world;
    std::vector<long> &pauses = world.clock.sleeps;  // what the pauses asked the clock for

private:
    int screen_fd = -1;
};

// A text converted by the C library's full converter.
std::string converted(const std::string &text, const char *from, const char *to);
// The CP932 bytes of a UTF-8 text.
std::string cp932(const std::string &utf8);
