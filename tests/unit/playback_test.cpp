#include "run_fixture.h"

#include "record/playback.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

class Playback : public RunFixture {
protected:
    void play(const std::string &recording, int view_delay, bool step)
    {
        source_holds(recording);
        run.options.view_recording = 1;
        run.options.view_delay = static_cast<std::int16_t>(view_delay);
        run.options.step_mode = step ? 1 : 0;
        EXPECT_TRUE(play_recording(run));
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

TEST_F(Playback, PausesFollowTheSpeedAndTheStepping)
{
    // Three frames, so two markers: the first always takes a key; later ones
    // take one while stepping (until an Enter), otherwise the speed's delay.
    const struct {
        int delay;
        bool step;
        std::string keys, left;
        std::vector<long> pauses;
    } cases[] = {
        {9, false, "ab", "b", {900}},
        {1, false, "", "", {100}},
        {5, false, "", "", {500}},
        {0, false, "ab", "b", {}},      // /V alone: no wait after the first key
        {9, true, "xyz", "z", {}},      // /V1 /K: a key at every marker
        {3, true, "\rq", "q", {300}},  // an Enter ends the stepping
        {0, true, "xyz", "z", {}},      // /V /K: a key at every marker too
        {0, true, "\rq", "q", {}},
    };
    for (const auto &c : cases) {
        pauses.clear();
        keys(c.keys);
        play(three_frames, c.delay, c.step);
        EXPECT_EQ(keys_left(), c.left) << "delay " << c.delay << (c.step ? " /K" : "");
        EXPECT_EQ(pauses, c.pauses) << "delay " << c.delay << (c.step ? " /K" : "");
    }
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

// A terminal's master side whose other side wrote the bytes and closed: it
// gives them, then a read error.
int failing_after(const std::string &bytes)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    struct termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    EXPECT_EQ(write(slave, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(slave);
    return master;
}

TEST_F(Playback, AReadErrorStopsThePlaybackWithItsMessage)
{
    // With a delay every line is read on its own; without one the rest goes
    // a block at a time after the first key.
    for (int delay : {5, 0}) {
        std::size_t before = screen().size();
        close_input(run.source);
        attach_input(run.source, failing_after("\x1b[1;1H\r\nrow\r\n\x1b[1;1H\r\nrow\r\n"));
        std::strcpy(run.source_name, "p.rds");
        run.options.view_delay = static_cast<std::int16_t>(delay);
        keys("k");
        EXPECT_EQ(status_of([&] { return play_recording(run); }), 1) << "delay " << delay;
        EXPECT_EQ(screen().substr(before), "\x1b[1;1H\r\nrow\r\n\x1b[1;1H\r\nrow\r\n\x1b[>5l\r\n" +
                                              cp932("\r\np.rds が読み込めません．\r\n\r\n実行を中断しました．\r\n"))
            << "delay " << delay;
    }
}

}  // namespace
