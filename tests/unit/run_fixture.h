// A run set up in memory (tests/support/memory_console.h): the screen and
// the source are anonymous files, the keyboard gives bytes, the clock keeps
// the pauses, and the end of the run is a RunEnded thrown back to the test.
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
    // Puts the digits and their line feed into the line buffer, as a read
    // of them leaves it.
    void line_holds(const std::string &digits);
    // Runs f, which must end the run; returns the status.
    template <typename F> int status_of(F f)
    {
        try {
            f();
        } catch (const RunEnded &end) {
            return end.status;
        }
        ADD_FAILURE() << "the run did not end";
        return -1;
    }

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
