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

TEST_F(Animation, ARowOfDigitsSeenBeforeIsTheRowBuiltFromThem)
{
    // Frames A, B, B, A: B differs from A in its second row only. Rows whose
    // digits the other buffer's row was built from are taken from there;
    // each buffer must still end up holding exactly its frame's rows.
    const std::string a = "000000000000000000000000\n000000001111111100000000\n000000001122221100000000\n";
    const std::string b = "000000000000000000000000\n000000000000000000000000\n000000001122221100000000\n";
    source_holds(a + "\n" + b + "\n" + b + "\n" + a);
    keys("");
    animate_frames(run);
    const char *frame_a[] = {" *        *", "@ABCDEFGHI@ABCDEFGHI@ABC", "JKLMNOPQSJKLMNOP0QSJKLMN",
                             "TUVWXYZ[]TVWXY0Z1[]TVWXY"};
    const char *frame_b[] = {" *        *", "@ABCDEFGHI@ABCDEFGHI@ABC", "JKLMNOPQRSJKLMNOPQRSJKLM",
                             "TUVWXYZ[]TVWXY0Z1[]TVWXY"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_STREQ(run.frames.buffer[1][row], frame_a[row]) << "row " << row;
        EXPECT_STREQ(run.frames.buffer[0][row], frame_b[row]) << "row " << row;
    }
    // The last frame rewrites the second row only.
    std::string shown = screen();
    std::string last = shown.substr(shown.rfind("\x1b[1;1H\r\n"));
    EXPECT_EQ(last, std::string("\x1b[1;1H\r\n\x1b[3;1HJKLMNOPQSJKLMNOP0QSJKLMN\r\n"));
}

}  // namespace
