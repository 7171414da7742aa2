#include "run_fixture.h"

#include "anim/animation.h"
#include "synth/synthesis.h"

#include <cstring>
#include <memory>
#include <vector>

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

// The row that digits give at a place in a frame, built by a run of its own
// that has never seen any other row.
std::string fresh_row(const std::string &digits, int row)
{
    auto fresh = std::make_unique<Run>();
    fill_dot_cycle(fresh->synth);
    refresh_seed_strip(fresh->synth);
    std::string line = digits + "\n";
    for (int r = 1; r <= row; ++r) {
        std::memcpy(fresh->line.text, line.c_str(), line.size() + 1);
        fresh->line.text[line_sentinel] = '\n';
        compose_row(*fresh);
        if (r < row)
            finish_row(*fresh);
    }
    return current_row(fresh->frames, row);
}

TEST_F(Animation, ARowOfDigitsSeenBeforeIsTheRowBuiltFromThem)
{
    // Rows whose digits the other buffer's row was built from are taken from
    // there. Each case ends with two frames whose rows must be exactly what
    // the digits give, in whichever buffer they stand: digits changing back
    // and forth, a shorter frame between two builds of the same buffer, and
    // rows that are prefixes of one another.
    const std::vector<std::vector<std::string>> cases[] = {
        {{"0000", "0110", "0120"}, {"0000", "0000", "0120"}, {"0000", "0000", "0120"}, {"0000", "0110", "0120"}},
        {{"0000", "9000"}, {"0000", "9100"}, {"0000"}, {"0000", "9100"}},
        {{"5555", "12"}, {"5555", "123"}, {"5555", "12"}, {"5555", "12"}},
        {{"7", "7"}, {"7"}, {"7"}, {"7", "7", "7"}, {"7", "8", "7"}},
    };
    for (const auto &frames : cases) {
        std::string map;
        for (const auto &frame : frames) {
            for (const std::string &row : frame)
                map += row + "\n";
            map += "\n";
        }
        source_holds(map);
        keys("");
        run.frames = FrameStore{};
        run.synth.seed_group = 0;
        refresh_seed_strip(run.synth);
        EXPECT_EQ(status_of([&] { animate_frames(run); }), 0);
        const int shown = static_cast<int>(frames.size());
        for (int last = shown - 2; last < shown; ++last) {
            int buffer = last % 2;
            for (std::size_t row = 0; row < frames[last].size(); ++row)
                EXPECT_EQ(run.frames.buffer[buffer][row + 1], fresh_row(frames[last][row], row + 1))
                    << "frame " << last + 1 << ", row " << row + 1 << " of " << map;
        }
    }
}

}  // namespace
