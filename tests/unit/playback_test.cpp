#include "run_fixture.h"

#include "record/playback.h"

namespace {

class Playback : public RunFixture {
protected:
    void play(const std::string &recording, int view_delay, bool step)
    {
        source_holds(recording);
        run.options.view_recording = 1;
        run.options.view_delay = static_cast<std::int16_t>(view_delay);
        run.options.step_mode = step ? 1 : 0;
        play_recording(run);
    }

    // What the screen got from one playback, from a fresh line buffer.
    std::string played(const std::string &recording, int view_delay)
    {
        std::size_t before = screen().size();
        run.line = LineBuffer{};
        keys("");
        play(recording, view_delay, false);
        return screen().substr(before);
    }
};

// Three frames: the first whole, two later ones behind their markers.
const std::string three_frames =
    "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n\x1b[2;1H@ABCDEFGHI\r\n"
    "\x1b[1;1H\r\n\x1b[2;1HIIIIIIIIII\r\n"
    "\x1b[1;1H\r\n\x1b[2;1H@ABCDEFGHI\r\n"
    "\x1b[A\x1b[>5l\r\n\x1a";

TEST_F(Playback, TheFirstMarkerWaitsForAKeyAndLaterOnesForTheDelay)
{
    keys("ab");
    play(three_frames, 9, false);
    EXPECT_EQ(keys_left(), "b");
    EXPECT_EQ(pauses, std::vector<long>({900}));
}

TEST_F(Playback, DelayGrowsWithTheDigitAndIsNoneForZero)
{
    const struct {
        int delay;
        std::vector<long> pauses;
    } cases[] = {{1, {100}}, {5, {500}}, {0, {}}};
    for (const auto &c : cases) {
        pauses.clear();
        keys("");
        play(three_frames, c.delay, false);
        EXPECT_EQ(pauses, c.pauses) << "delay " << c.delay;
    }
}

TEST_F(Playback, StepModeWaitsAtEveryMarkerUntilEnter)
{
    keys("xyz");
    play(three_frames, 9, true);
    EXPECT_EQ(keys_left(), "z");
    EXPECT_TRUE(pauses.empty());

    keys("\rq");
    play(three_frames, 3, true);
    EXPECT_EQ(keys_left(), "q");
    EXPECT_EQ(pauses, std::vector<long>({300}));
}

TEST_F(Playback, ALineOfSixCharactersPausesLikeAMarker)
{
    keys("ab");
    play("*        *\r\nIIIIII\r\n\x1a", 2, false);
    // The first pause takes a key; the read that finds the end leaves the
    // buffer as it was and pauses once more.
    EXPECT_EQ(keys_left(), "b");
    EXPECT_EQ(pauses, std::vector<long>({200}));
    EXPECT_EQ(screen(), "*        *\r\nIIIIII\r\n");
}

TEST_F(Playback, LoneLineFeedsAfterAMarkerPauseEachTime)
{
    // A last frame that rewrote no row, with two rows below the cursor: the
    // stale byte 6 of the marker makes each line feed of the restore pause.
    keys("");
    play("\x1b[1;1H*        *\r\n\x1b[1;1H\r\n\r\n\r\n\x1b[>5l\r\n\x1a", 4, false);
    EXPECT_EQ(pauses, std::vector<long>({400, 400}));
}

TEST_F(Playback, OneFrameRecordingPlaysWithoutAPause)
{
    keys("k");
    play("\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n\x1b[A\x1b[>5l\r\n\x1a", 9, false);
    EXPECT_EQ(keys_left(), "k");
    EXPECT_TRUE(pauses.empty());
}

// Bytes of every kind a file to play may hold: rows, markers, lines of up
// to 300 characters (several pieces), lone CR bytes, NUL bytes that cut a
// piece short (when asked for), and a last line of a given length without a
// line feed.
std::string mixed_text(unsigned seed, bool nuls, std::size_t lines, std::size_t last_line)
{
    std::string text = "\x1b[1;1H\r\n";
    for (std::size_t i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::size_t length = (seed >> 8) % 301;
        for (std::size_t k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            unsigned r = (seed >> 16) % 200;
            text += r == 0 && nuls ? '\0' : r == 1 ? '\r' : r == 2 ? '\n' : static_cast<char>('@' + r % 30);
        }
        text += (seed & 1) ? "\r\n" : "\n";
        if (i % 7 == 0)
            text += "\x1b[1;1H\r\n";
    }
    return text + std::string(last_line, '7');
}

TEST_F(Playback, WithoutPausesTheScreenGetsWhatItGetsWithPauses)
{
    // With a delay every piece goes through the line buffer; without one,
    // after the first key, playback copies a block at a time.
    for (std::size_t last_line : {0, 1, 125, 126, 127, 252, 260}) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            std::string text = mixed_text(seed, seed % 2 == 0, 600, last_line);
            std::string paused = played(text, 1);
            ASSERT_EQ(played(text, 0), paused) << "seed " << seed << ", last line " << last_line;
        }
    }
}

}  // namespace
