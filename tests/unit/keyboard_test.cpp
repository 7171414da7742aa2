#include "run_fixture.h"

#include "base/frame_pause.h"
#include "console/keyboard.h"

#include <csignal>

namespace {

using Keyboard = RunFixture;

TEST_F(Keyboard, ABreakAtAPauseEndsTheRunThere)
{
    keys("never read");
    break_comes(SIGTERM);
    EXPECT_EQ(status_of([&] { return pause_between_frames(run, true, 0); }), 128 + SIGTERM);
    EXPECT_EQ(keys_left(), "never read");
}

}  // namespace
