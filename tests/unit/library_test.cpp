// The library's stereograms, and the casts of its recordings, against the
// commands themselves: each call, made one after another in this process,
// must give the bytes and the status that the built kiroman (and rds2cast)
// gives as a process for the same map.
#include "library/casts.h"
#include "library/stereograms.h"
#include "stereogram/drawn_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string contents_of(const std::string &path)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char chunk[8192];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    return bytes;
}

void write_file(const std::string &path, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
    close(fd);
}

// What the command gives as a process: its standard output a file, its
// standard input the null device (every key it waits for answered at once).
struct CommandRun {
    int status = -1;
    std::string screen;
    std::string recording;  // the file it made, if any
};

class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kiroman-library-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override
    {
        unlink((directory + "/map").c_str());
        unlink((directory + "/map.rds").c_str());
        unlink((directory + "/screen").c_str());
        unlink((directory + "/cast").c_str());
        rmdir(directory.c_str());
    }

    // rds2cast with the option (or none) on the recording the last command
    // made.
    CommandRun cast_command(const char *option)
    {
        const std::string out = directory + "/cast";
        const pid_t child = fork();
        if (child == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || to < 0 || dup2(in, 0) < 0 || dup2(to, 1) < 0 || dup2(in, 2) < 0 ||
                chdir(directory.c_str()) != 0)
                _exit(125);
            if (option)
                execl(KIROMAN_RDS2CAST, "rds2cast", option, "map.rds", static_cast<char *>(nullptr));
            else
                execl(KIROMAN_RDS2CAST, "rds2cast", "map.rds", static_cast<char *>(nullptr));
            _exit(126);
        }
        CommandRun run;
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.screen = contents_of(out);
        return run;
    }

    CommandRun command(const std::string &map, const char *option)
    {
        write_file(directory + "/map", map);
        unlink((directory + "/map.rds").c_str());
        const std::string screen = directory + "/screen";
        const pid_t child = fork();
        if (child == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(directory.c_str()) != 0)
                _exit(125);
            if (option)
                execl(KIROMAN_COMMAND, "kiroman", option, "map", static_cast<char *>(nullptr));
            else
                execl(KIROMAN_COMMAND, "kiroman", "map", static_cast<char *>(nullptr));
            _exit(126);
        }
        CommandRun run;
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the command ended by a signal";
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.screen = contents_of(screen);
        run.recording = contents_of(directory + "/map.rds");
        return run;
    }

    std::string directory;
};

// A frame as the viewer was given it, copied out of the call.
struct Frame {
    int number;
    std::vector<std::string> rows;
    std::vector<bool> redrawn;
};

class Frames final : public FrameViewer {
public:
    explicit Frames(int wanted = -1) : wanted(wanted) {}
    bool take_frame(const ShownFrame &frame) override
    {
        Frame copy{frame.number, {}, {}};
        for (int i = 0; i < frame.rows; ++i) {
            copy.rows.emplace_back(frame.text[i]);
            copy.redrawn.push_back(frame.redrawn[i]);
        }
        taken.push_back(copy);
        return wanted < 0 || static_cast<int>(taken.size()) < wanted;
    }
    std::vector<Frame> taken;

private:
    int wanted;
};

// What the screen shows of the frames when it is a file: each frame's
// redrawn rows, positioned, every later frame after its marker, in text
// mode. The run's opening and closing sequences around them are the
// command's.
std::string drawn_rows(const std::vector<Frame> &frames)
{
    std::string drawn;
    for (const Frame &frame : frames) {
        if (frame.number > 0)
            drawn += frame_marker;
        for (std::size_t i = 0; i < frame.rows.size(); ++i) {
            if (frame.redrawn[i])
                drawn += std::string(row_position_lead) + row_positions[i] + frame.rows[i] + "\n";
        }
    }
    std::string text_mode;
    for (char c : drawn)
        text_mode += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text_mode;
}

struct Case {
    const char *name;
    std::string map;
    int frames;
    Failed failed;
    long numbers[3];
};

const Case cases[] = {
    {"one block", "0000000000\n0001111000\n0000000000\n", 1, Failed::nothing, {0, 0, 0}},
    {"a bad digit", "00000\n00x00\n00000\n", 0, Failed::depth_data_bad, {1, 2, 3}},
    // The third block repeats the second: the redraw writes none of its rows.
    {"three blocks",
     "000000000000\n000111100000\n000000000000\n\n"
     "000000000000\n000011110000\n000000000000\n\n"
     "000000000000\n000011110000\n000000000000\n",
     3, Failed::nothing, {0, 0, 0}},
};

// The casts made of each recording, by the option rds2cast takes for them
// (an asciicast is what it makes without one).
const struct {
    const char *option;
    CastFormat format;
} cast_kinds[] = {{"--svg", CastFormat::svg}, {nullptr, CastFormat::asciicast}};

struct Made {
    Outcome listing, recording, frames;
    std::string listing_bytes, recording_bytes;
    Outcome casts[std::size(cast_kinds)];
    std::string cast_bytes[std::size(cast_kinds)];
    std::vector<Frame> shown;
};

Made make_all(const std::string &map)
{
    Made made;
    StringSink listing;
    made.listing = make_listing(map, listing);
    made.listing_bytes = listing.text;
    StringSink recording;
    made.recording = make_recording(map, recording);
    made.recording_bytes = recording.text;
    for (std::size_t i = 0; i < std::size(cast_kinds); ++i) {
        CastOptions options;
        options.format = cast_kinds[i].format;
        options.name = "map.rds";
        StringSink cast;
        made.casts[i] = make_cast(made.recording_bytes, options, cast);
        made.cast_bytes[i] = cast.text;
    }
    Frames frames;
    made.frames = make_frames(map, frames);
    made.shown = frames.taken;
    return made;
}

void expect_failure(const Outcome &outcome, const Case &c)
{
    EXPECT_EQ(outcome.failure.what, c.failed);
    if (c.failed == Failed::nothing)
        return;
    EXPECT_STREQ(outcome.failure.input, "map");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(outcome.failure.numbers[i], c.numbers[i]) << "number " << i;
}

TEST_F(Library, ListingRecordingCastsAndFramesAreTheCommandsOneCallAfterAnother)
{
    std::vector<Made> first_round;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = make_all(c.map);

        const CommandRun listed = command(c.map, "/P");
        EXPECT_EQ(made.listing_bytes, listed.screen);
        EXPECT_EQ(made.listing.status, listed.status);
        expect_failure(made.listing, c);

        const CommandRun recorded = command(c.map, "/S");
        ASSERT_FALSE(recorded.recording.empty()) << "the command made no recording";
        EXPECT_EQ(made.recording_bytes, recorded.recording);
        EXPECT_EQ(made.recording.status, recorded.status);
        expect_failure(made.recording, c);
        // What the command left in map.rds, made into casts by rds2cast.
        for (std::size_t i = 0; i < std::size(cast_kinds); ++i) {
            SCOPED_TRACE(cast_kinds[i].option ? cast_kinds[i].option : "an asciicast");
            const CommandRun cast = cast_command(cast_kinds[i].option);
            EXPECT_EQ(cast.status, 0);
            EXPECT_FALSE(cast.screen.empty());
            EXPECT_EQ(made.cast_bytes[i], cast.screen);
            EXPECT_EQ(made.casts[i].status, cast.status);
            EXPECT_FALSE(made.casts[i].failure);
        }

        const CommandRun animated = command(c.map, nullptr);
        EXPECT_EQ(made.frames.status, animated.status);
        expect_failure(made.frames, c);
        ASSERT_EQ(static_cast<int>(made.shown.size()), c.frames);
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(made.shown[static_cast<std::size_t>(i)].number, i);
        // The command's screen: the opening, the rows the frames redrew, then
        // only the closing (and a message), which places no row.
        const std::string opening = std::string(clear_screen) + drawn_hide_cursor;
        const std::string rows = drawn_rows(made.shown);
        ASSERT_EQ(animated.screen.compare(0, opening.size() + rows.size(), opening + rows), 0) << animated.screen;
        EXPECT_EQ(animated.screen.find(";1H", opening.size() + rows.size()), std::string::npos) << animated.screen;
        first_round.push_back(made);
    }
    const std::vector<Frame> &repeated = first_round[2].shown;
    EXPECT_EQ(repeated[2].redrawn, std::vector<bool>(repeated[2].rows.size(), false));
    EXPECT_EQ(repeated[1].redrawn, (std::vector<bool>{false, false, true, false}));

    // A call after a failing one starts clean: the same maps again give the
    // same bytes and outcomes.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Made again = make_all(cases[i].map);
        EXPECT_EQ(again.listing_bytes, first_round[i].listing_bytes);
        EXPECT_EQ(again.recording_bytes, first_round[i].recording_bytes);
        for (std::size_t k = 0; k < std::size(cast_kinds); ++k)
            EXPECT_EQ(again.cast_bytes[k], first_round[i].cast_bytes[k]);
        EXPECT_EQ(again.shown.size(), first_round[i].shown.size());
        EXPECT_EQ(drawn_rows(again.shown), drawn_rows(first_round[i].shown));
        for (const Outcome *o : {&again.listing, &again.recording, &again.frames}) {
            EXPECT_EQ(o->status, first_round[i].listing.status);
            expect_failure(*o, cases[i]);
        }
    }
}

TEST_F(Library, AViewerThatWantsNoMoreFramesEndsTheCallWell)
{
    Frames first_only(1);
    const Outcome outcome = make_frames(cases[2].map, first_only);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.failure);
    ASSERT_EQ(first_only.taken.size(), 1u);
    EXPECT_EQ(first_only.taken[0].redrawn, std::vector<bool>(4, true));
    Frames all;
    EXPECT_EQ(make_frames(cases[2].map, all).status, 0);
    EXPECT_EQ(all.taken.size(), 3u);
}

}  // namespace
