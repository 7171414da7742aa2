#include "run_fixture.h"

#include "anim/animation.h"
#include "synth/synthesis.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Animation = RunFixture;

const char three_frames[] = "00\n\n11\n\n22\n";

TEST_F(Animation, PausesTakeOneKeyAtTheFirstFrameAndAtEveryFrameWhileStepping)
{
    const struct {
        bool step;
        std::string keys, left;
        int step_after;
    } cases[] = {
        {false, "abc", "bc", 0},    // without /K only the first frame pauses
        {true, "a\rbc", "bc", 0},   // the Enter at the second pause ends the stepping
        {true, "xyzw", "w", 1},     // without Enter a key at every frame
    };
    for (const auto &c : cases) {
        source_holds(three_frames);
        run.frames = FrameStore{};
        run.options.step_mode = c.step ? 1 : 0;
        keys(c.keys);
        EXPECT_TRUE(animate_frames(run));
        EXPECT_EQ(keys_left(), c.left) << c.keys;
        EXPECT_EQ(run.options.step_mode, c.step_after) << c.keys;
    }
}

TEST_F(Animation, AFinishedKeyboardNeverHoldsTheRun)
{
    source_holds(three_frames);
    run.options.step_mode = 1;
    keys("");
    EXPECT_TRUE(animate_frames(run));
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
    EXPECT_EQ(status_of([&] { return animate_frames(run); }), 0);
    EXPECT_EQ(run.frames.frame_number, 33000);
    EXPECT_EQ(keys_left(), "b");
}

TEST_F(Animation, TheFrameCountStopsShortOfOverflowing)
{
    // Past the largest count no frame is taken for the first: none pauses.
    source_holds("0\n\n1\n\n2\n\n3\n");
    run.frames.frame_number = INT32_MAX - 3;
    keys("ab");
    EXPECT_TRUE(animate_frames(run));
    EXPECT_EQ(run.frames.frame_number, INT32_MAX - 1);
    EXPECT_EQ(keys_left(), "ab");
}

// The row that digits give at a place in a frame, built by a run of its own
// that has never seen any other row.
std::string fresh_row(const std::string &digits, int row)
{
    auto fresh = std::make_unique<Run>();
    start_row_builder(fresh->synth);
    std::string line = digits + "\n";
    for (int r = 1; r <= row; ++r) {
        std::memcpy(fresh->line.text, line.c_str(), line.size() + 1);
        fresh->line.text[line_sentinel] = '\n';
        EXPECT_TRUE(compose_row(*fresh));
        if (r < row)
            finish_row(fresh->frames, fresh->synth);
    }
    return current_row(fresh->frames, row);
}

TEST_F(Animation, ARowOfDigitsSeenBeforeIsTheRowBuiltFromThem)
{
    // Rows whose digits the other buffer's row was built from are taken from
    // there. Every frame of each case, shown after the frames before it, must
    // hold exactly the rows its digits give, in whichever buffer it stands:
    // digits changing back and forth, a shorter frame between two builds of
    // the same buffer, and rows that are prefixes of one another.
    const std::vector<std::vector<std::string>> cases[] = {
        {{"0000", "0110", "0120"}, {"0000", "0000", "0120"}, {"0000", "0000", "0120"}, {"0000", "0110", "0120"}},
        {{"0000", "9000"}, {"0000", "9100"}, {"0000"}, {"0000", "9100"}},
        {{"5555", "12"}, {"5555", "123"}, {"5555", "12"}, {"5555", "12"}},
        {{"7", "7"}, {"7"}, {"7"}, {"7", "7", "7"}, {"7", "8", "7"}},
        {{"12", "34"}, {"123", "345"}, {"12", "3"}, {"1234", "34"}, {"12", "34"}},
    };
    for (const auto &frames : cases) {
        for (std::size_t shown = 1; shown <= frames.size(); ++shown) {
            std::string map;
            for (std::size_t f = 0; f < shown; ++f) {
                for (const std::string &row : frames[f])
                    map += row + "\n";
                map += "\n";
            }
            source_holds(map);
            keys("");
            run.frames = FrameStore{};
            begin_frame_rows(run.frames, run.synth);
            EXPECT_EQ(status_of([&] { return animate_frames(run); }), 0);
            const std::size_t last = shown - 1;
            const int buffer = static_cast<int>(last % 2);
            for (std::size_t row = 0; row < frames[last].size(); ++row)
                EXPECT_EQ(run.frames.buffer[buffer][row + 1], fresh_row(frames[last][row], static_cast<int>(row) + 1))
                    << "frame " << last + 1 << ", row " << row + 1 << " of " << map;
        }
    }
}

}  // namespace
