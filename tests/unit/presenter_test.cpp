#include "run_fixture.h"

#include "anim/animation.h"

namespace {

using Animation = RunFixture;

const char three_frames[] = "00\n\n11\n\n22\n";

TEST_F(Animation, WithoutStepModeOnlyTheFirstFramePauses)
{
    source_holds(three_frames);
    keys("abc");
    animate_frames(run);
    EXPECT_EQ(keys_left(), "bc");
}

TEST_F(Animation, StepModeTakesOneKeyAFrameUntilEnter)
{
    source_holds(three_frames);
    run.options.step_mode = 1;
    keys("a\rbc");
    animate_frames(run);
    EXPECT_EQ(keys_left(), "bc") << "the Enter at the second pause ends the stepping";
    EXPECT_EQ(run.options.step_mode, 0);
}

TEST_F(Animation, StepModeWithoutEnterTakesAKeyAtEveryFrame)
{
    source_holds(three_frames);
    run.options.step_mode = 1;
    keys("xyzw");
    animate_frames(run);
    EXPECT_EQ(keys_left(), "w");
    EXPECT_EQ(run.options.step_mode, 1);
}

TEST_F(Animation, AFinishedKeyboardNeverHoldsTheRun)
{
    source_holds(three_frames);
    run.options.step_mode = 1;
    keys("");
    animate_frames(run);
    EXPECT_EQ(run.frames.frame_number, 3);
}

TEST_F(Animation, FramesAreCountedPastSixteenBits)
{
    // A long animation never wraps back to a "first" frame that would pause.
    std::string map;
    for (int i = 0; i < 33000; ++i)
        map += "0\n\n";
    source_holds(map);
    keys("ab");
    EXPECT_EQ(status_of([&] { animate_frames(run); }), 0);
    EXPECT_EQ(run.frames.frame_number, 33000);
    EXPECT_EQ(keys_left(), "b");
}

}  // namespace
