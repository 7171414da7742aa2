#include "run_fixture.h"

#include "base/frame_pause.h"
#include "console/keyboard.h"
#include "system/terminal.h"

#include <csignal>

namespace {

using Keyboard = RunFixture;

TEST_F(Keyboard, ABreakAtAPauseEndsTheRunThere)
{
    keys("never read");
    raise_break_for_test(SIGTERM);
    EXPECT_EQ(status_of([&] { return pause_between_frames(run, true, 0); }), 128 + SIGTERM);
    EXPECT_EQ(keys_left(), "never read");
}

}  // namespace
