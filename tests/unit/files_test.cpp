#include "run_fixture.h"

#include "console/files.h"
#include "system/terminal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using RunFiles = RunFixture;

// Each open answers the next of its answers; a creation makes an anonymous
// file holding what it was told, in place, which is or is not the source.
class ScriptedFiles final : public Files {
public:
    int open_for_reading(const char *) override
    {
        ++opens;
        return next < answers.size() ? answers[next++] : name_missing;
    }
    NameKind look(const char *) override
    {
        return NameKind::none;
    }
    bool is_source(int, const char *, int) override
    {
        return made_is_source;
    }
    Made create(const char *, bool) override
    {
        made = memory_file(made_holds);
        kept = dup(made);
        return {made, false};
    }

    std::vector<int> answers;
    std::size_t next = 0;
    int opens = 0;
    bool made_is_source = false;
    std::string made_holds;
    int made = -1;
    int kept = -1;  // the test's own descriptor of what was made
};

TEST_F(RunFiles, AnOpenCutShortIsTriedAgainUnlessABreakCame)
{
    const int directory = open("/", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    const struct {
        std::vector<int> answers;
        bool broken;
        SourceOpen open;
        int opens;
    } cases[] = {
        {{open_interrupted, open_interrupted, memory_file("12\n")}, false, SourceOpen::opened, 3},
        {{open_interrupted, memory_file("12\n")}, true, SourceOpen::interrupted, 1},
        {{name_missing}, false, SourceOpen::missing, 1},
        {{name_denied}, false, SourceOpen::unreadable, 1},
        {{directory}, false, SourceOpen::unreadable, 1},
    };
    for (const auto &c : cases) {
        ScriptedFiles files;
        files.answers = c.answers;
        use_files(files);
        if (c.broken)
            break_comes(SIGINT);
        TextInput source;
        EXPECT_EQ(open_source(source, "map.txt"), c.open) << c.answers.size() << " answers";
        EXPECT_EQ(files.opens, c.opens) << c.answers.size() << " answers";
        if (c.open == SourceOpen::opened) {
            char line[8] = {};
            EXPECT_EQ(read_text_line(source, line, sizeof line - 1), 3u);
            EXPECT_STREQ(line, "12\n");
            close_input(source);
        }
        while (take_pending_break() != 0) {
        }
    }
    // A directory opened under the name is closed again.
    EXPECT_EQ(fcntl(directory, F_GETFD), -1);
}

TEST_F(RunFiles, ARecordingMadeAtTheSourceLeavesTheSourceWhole)
{
    // The name was turned to the source between the look and the creation:
    // what it led to is left as it was, and closed.
    source_holds("12\n");
    for (const bool is_source : {true, false}) {
        ScriptedFiles files;
        files.made_is_source = is_source;
        files.made_holds = "the source's bytes";
        use_files(files);
        TextOutput recording;
        EXPECT_EQ(create_recording(recording, "r.rds", true, &run.source),
                  is_source ? RecordingCreation::is_source : RecordingCreation::created);
        EXPECT_EQ(file_contents(files.kept), is_source ? "the source's bytes" : "") << is_source;
        EXPECT_EQ(fcntl(files.made, F_GETFD) == -1, is_source) << "what was made is closed only when it is the source";
        if (!is_source) {
            EXPECT_EQ(recording.fd, files.made);
            EXPECT_TRUE(finish_recording(recording));
        }
        close(files.kept);
    }
}

}  // namespace
