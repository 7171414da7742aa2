#include "run_fixture.h"

#include "console/emit.h"
#include "console/files.h"
#include "system/system.h"
#include "record/recording.h"

namespace {

// The file system as the recording finds it: the name free when looked at,
// then taken by another run before the creation.
struct Race {
    static std::vector<bool> creations;  // exclusive or not, in order
    static int recording_fd;
    static int open(const char *) { return name_missing; }
    static bool exists(const char *) { return false; }
    static bool is_source(const char *) { return false; }
    static int create(const char *, bool exclusive)
    {
        creations.push_back(exclusive);
        return exclusive ? name_taken : (recording_fd = memory_file(""));
    }
};
std::vector<bool> Race::creations;
int Race::recording_fd = -1;
const FileTrap race = {Race::open, Race::exists, Race::is_source, Race::create};

using Recording = RunFixture;

TEST_F(Recording, ANameTakenBetweenTheLookAndTheCreationIsAskedAbout)
{
    std::strcpy(run.source_name, "p.txt");
    set_file_trap(&race);
    for (const char *answer : {"y", "n"}) {
        Race::creations.clear();
        keys(answer);
        std::size_t before = screen().size();
        const bool agreed = answer[0] == 'y';
        if (agreed) {
            open_recording(run);
            EXPECT_EQ(attached_recording(), &run.recording);
            record_into(nullptr);
            close_output(run.recording);
        } else {
            EXPECT_EQ(status_of([&] { open_recording(run); }), 1);
        }
        EXPECT_EQ(Race::creations, agreed ? std::vector<bool>({true, false}) : std::vector<bool>({true}));
        std::string said = cp932("\r\np.rds が存在します．上書きしてよろしいですか？(y/[n])\r\n") +
                           (agreed ? "" : cp932("\r\n実行を中断しました．\r\n"));
        EXPECT_EQ(screen().substr(before), said) << answer;
    }
}

}  // namespace
