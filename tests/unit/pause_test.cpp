#include "run_fixture.h"

#include "console/pause.h"
#include "system/terminal.h"

#include <csignal>

namespace {

using Pause = RunFixture;

TEST_F(Pause, AWakeUpSleepsOnForTheRestAndABreakEndsIt)
{
    // A signal that is no break (a resize, a stop) wakes the sleep early:
    // the pause sleeps on until its time is up. A break ends it at once.
    const struct {
        long longest_sleep;  // 0: each sleep lasts as long as asked
        bool broken;
        bool whole;
        std::vector<long> sleeps;
    } cases[] = {
        {0, false, true, {400}},
        {150, false, true, {400, 250, 100}},
        {400, false, true, {400}},
        {150, true, false, {400}},
    };
    for (const auto &c : cases) {
        pauses.clear();
        world.clock.longest_sleep = c.longest_sleep;
        if (c.broken)
            break_comes(SIGINT);
        EXPECT_EQ(pause_for(400), c.whole) << c.longest_sleep << (c.broken ? " broken" : "");
        EXPECT_EQ(pauses, c.sleeps) << c.longest_sleep << (c.broken ? " broken" : "");
        while (take_pending_break() != 0) {
        }
    }
}

}  // namespace
