/*
 * Checks make_cast, called in this process, against the real rds2cast, run as a child on the same
 * recording. The fixture gives each test a temporary folder; its rds2cast() notes the file's name
 * for removal and has run_rds2cast write the file, start the command and collect its output and
 * status. One test compares successful casts byte for byte, and the other checks that failures
 * come back as an Outcome with nothing written to a StringSink.
 */
#include "library/casts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; the child is given the test's own environment
// through it.
extern char **environ;

namespace {

// Three frames: the first whole, two later ones behind their markers; the
// second row holds a character that is no ASCII.
const std::string three_frames =
    "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n\x1b[2;1H@ABCDEFGHI\r\n"
    "\x1b[1;1H\r\n\x1b[2;1HII\xe3\x81\x82IIIIII\r\n"
    "\x1b[1;1H\r\n\x1b[2;1H@ABCDEFGHI\r\n"
    "\x1b[A\x1b[>5l\r\n\x1a";

// A status of -1 means that the command did not exit by itself, for example because a signal ended
// it.
struct CommandRun {
    int status = -1;
    std::string out;
};

// The real rds2cast on a file that holds the recording, its standard
// output read whole.
CommandRun run_rds2cast(const std::string &recording, const std::string &path, std::vector<std::string> args)
{
    // Truncating matters because the same name is written again for each format.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(file, 0) << path;
    EXPECT_EQ(write(file, recording.data(), recording.size()), static_cast<ssize_t>(recording.size()));
    close(file);
    // The program's path goes first because argv[0] is also what posix_spawn runs, with no search
    // of PATH.
    args.insert(args.begin(), KIROMAN_RDS2CAST);
    args.push_back(path);
    // The pointers are taken only once args is complete: a later insertion could move the strings
    // and leave them dangling.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the reading starts, or read would never
    // report the end of the output.
    close(pipe_ends[1]);
    CommandRun run;
    char buffer[65536];
    ssize_t n;
    // The pipe is drained before waitpid. A child with more output than the pipe holds would
    // otherwise block in its write while the parent waits for its exit.
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Casts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp then replaces the X's in place, so folder ends
        // up holding the real name.
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/casts_test.XXXXXX";
        ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    }
    void TearDown() override
    {
        // rmdir takes only an empty folder, so the files go first. A name can stand in the list
        // several times; the later unlinks fail, which does no harm.
        for (const std::string &name : made)
            unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    CommandRun rds2cast(const std::string &recording, const std::string &name, const std::vector<std::string> &args)
    {
        made.push_back(name);
        return run_rds2cast(recording, folder + "/" + name, args);
    }

    std::string folder;
    std::vector<std::string> made;
};

// Every format the table holds and this build makes, at a pace and a look
// of their own, one call after another in one process: each call's bytes
// are the command's for the same recording and options.
TEST_F(Casts, EachFormatIsTheCommandsOwnBytes)
{
    const struct {
        int pace;
        int cell_width;
        int cell_height;
        bool once;
        std::string name;
    } looks[] = {
        {5, 9, 18, false, "p.rds"},
        {0, 6, 12, true, "tab\there.rds"},  // a control character is "?" in the title
        {1, 9, 18, false, "bad\xff.rds"},   // a byte of no character is U+FFFD
    };
    // Counts the comparisons made, so that a build that skips too many formats cannot pass
    // unnoticed: two formats at three looks each make 6.
    int made_by_both = 0;
    for (std::size_t i = 0; i < rds2cast::cast_format_count; ++i) {
        const rds2cast::CastFormatRow &row = rds2cast::cast_formats[i];
        if (!rds2cast::cast_format_possible(row))
            continue;
        for (const auto &look : looks) {
            SCOPED_TRACE(std::string(row.name) + " " + look.name);
            CastOptions options;
            options.format = row.format;
            options.pace = look.pace;
            options.gif.cell_width = look.cell_width;
            options.gif.cell_height = look.cell_height;
            options.gif.once = look.once;
            options.name = look.name;
            // Pace 0 is written as a bare /V, since the command refuses /V0; pace 5 becomes /V5.
            std::vector<std::string> args{look.pace ? "/V" + std::to_string(look.pace) : "/V"};
            // The row with an empty option is the default format, which is asked for by naming
            // none.
            if (row.option[0])
                args.emplace_back(row.option);
            args.push_back("--cell=" + std::to_string(look.cell_width) + "x" + std::to_string(look.cell_height));
            if (look.once)
                args.emplace_back("--once");
            StringSink sink;
            Outcome outcome;
            EXPECT_NO_THROW(outcome = make_cast(three_frames, options, sink));
            const CommandRun run = rds2cast(three_frames, look.name, args);
            // Without a successful run there are no bytes to compare, so the test stops here.
            ASSERT_EQ(run.status, 0);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_FALSE(outcome.failure);
            EXPECT_FALSE(sink.text.empty());
            // Comparing inside EXPECT_TRUE makes a mismatch print the two sizes instead of both
            // casts whole.
            EXPECT_TRUE(sink.text == run.out) << "the library's " << sink.text.size() << " bytes against the command's "
                                              << run.out.size();
            ++made_by_both;
        }
    }
    EXPECT_GE(made_by_both, 6) << "an asciicast and an SVG at least";

    // A recording longer than one read of the source: it is read on past
    // the first.
    std::string frames = "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n";
    // Each pass adds 116 bytes, so about 2,650 frames reach 300 KiB. The letter changes from one
    // frame to the next, so no frame repeats the one before it.
    for (int i = 0; frames.size() < (std::size_t{300} << 10); ++i)
        frames += "\x1b[1;1H\r\n\x1b[2;1H" + std::string(100, static_cast<char>('A' + i % 26)) + "\r\n";
    frames += "\x1b[A\x1b[>5l\r\n\x1a";
    CastOptions options;
    options.name = "long.rds";
    StringSink sink;
    const Outcome outcome = make_cast(frames, options, sink);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(sink.text == rds2cast(frames, "long.rds", {}).out) << "a long recording";
}

// A sink that takes nothing.
class RefusingSink final : public Sink {
public:
    bool write(const char *, std::size_t) override { return false; }
};

TEST_F(Casts, AFailureIsReturnedWithItsInputAndTheCommandsStatus)
{
    CastOptions options;
    // The name is only a label for make_cast, which gets the recording as bytes. It must come back
    // in the failure whole, folder included, though no such file exists.
    options.name = "dir/q.rds";
    // Dropping the last byte removes the closing \x1a, which makes a valid recording one cut
    // short. Paces 10 and -1 lie just outside 0 to 9, and a cell width of 3 is refused too.
    const struct {
        std::string recording;
        int pace;
        int cell_width;
        Failed what;
    } cases[] = {
        {"hello\r\n\x1a", 5, 9, Failed::not_a_recording},
        {three_frames.substr(0, three_frames.size() - 1), 5, 9, Failed::recording_cut_short},
        {"", 5, 9, Failed::not_a_recording},
        {three_frames, 10, 9, Failed::command_line_refused},
        {three_frames, -1, 9, Failed::command_line_refused},
        {three_frames, 5, 3, Failed::command_line_refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.recording) + " /V" + std::to_string(c.pace));
        options.pace = c.pace;
        options.gif.cell_width = c.cell_width;
        StringSink sink;
        Outcome outcome;
        EXPECT_NO_THROW(outcome = make_cast(c.recording, options, sink));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.failure.what, c.what);
        EXPECT_STREQ(outcome.failure.input, "dir/q.rds");
        EXPECT_EQ(sink.text, "") << "nothing of a failed cast is written";
        // The command is run without options here, so it would not see the refused pace or cell
        // width and its status would say nothing about them.
        if (c.what != Failed::command_line_refused) {
            EXPECT_EQ(rds2cast(c.recording, "q.rds", {}).status, outcome.status);
        }
    }
    // The last case left a cell width of 3 behind, which would be refused before the sink was ever
    // tried.
    options = CastOptions();
    RefusingSink refusing;
    const Outcome unwritten = make_cast(three_frames, options, refusing);
    EXPECT_EQ(unwritten.status, 1);
    EXPECT_EQ(unwritten.failure.what, Failed::output_unwritable);
    // Over the limit, as the command refuses it: a recording of more frames
    // than a cast of 32 MiB holds.
    std::string long_recording = "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n";
    const std::string row = "\x1b[2;1H" + std::string(120, 'A') + "\r\n";
    // A frame takes 136 bytes, so 40 MiB is about 308,000 frames. The text alone is then over the
    // 32 MiB limit, before the cast adds its times and markers.
    while (long_recording.size() < (std::size_t{40} << 20))
        long_recording += "\x1b[1;1H\r\n" + row;
    // With its end in place, the recording cannot fail as one cut short, which leaves its size as
    // the cause.
    long_recording += "\x1a";
    StringSink sink;
    const Outcome over = make_cast(long_recording, options, sink);
    EXPECT_EQ(over.failure.what, Failed::output_too_large);
    EXPECT_EQ(sink.text, "");
}

}  // namespace
