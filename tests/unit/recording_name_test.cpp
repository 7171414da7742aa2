#include "record/recording_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NameCase {
    std::string source;
    RecordingName result;
    std::string recording;
};

TEST(RecordingName, IsDerivedFromTheLastPartOfTheSourceName)
{
    const std::string n123(123, 'n');
    const std::string n124(124, 'n');
    const NameCase cases[] = {
        {"PIC.TXT", RecordingName::derived, "PIC.rds"},
        {"PIC", RecordingName::derived, "PIC.rds"},
        {"DATA\\PIC.DAT", RecordingName::derived, "PIC.rds"},
        {"PIC.R", RecordingName::derived, "PIC.rds"},
        {"PIC.RDS.TXT", RecordingName::derived, "PIC.RDS.rds"},
        {"A:PIC.TXT", RecordingName::derived, "A:PIC.rds"},
        {"dir/pic.txt", RecordingName::derived, "dir/pic.rds"},
        {"./pic", RecordingName::derived, "./pic.rds"},
        {"maps.d/pic", RecordingName::derived, "maps.d/pic.rds"},
        {"../work/pic", RecordingName::derived, "../work/pic.rds"},
        {"a.b/c.d/pic", RecordingName::derived, "a.b/c.d/pic.rds"},
        {"dir.rds/pic", RecordingName::source_is_recording, ""},
        {"a.b\\PIC", RecordingName::derived, "PIC.rds"},
        {"\x95\x5c.TXT", RecordingName::derived, ".rds"},  // a kanji whose second byte is 0x5C
        {"x\\", RecordingName::derived, ".rds"},
        {"PIC.RDS", RecordingName::source_is_recording, ""},
        {"pic.rds", RecordingName::source_is_recording, ""},
        {"PIC.RDSX", RecordingName::source_is_recording, ""},
        {"DIR.RDS\\PIC", RecordingName::source_is_recording, ""},
        {"PIC.RD", RecordingName::derived, "PIC.rds"},
        {n123, RecordingName::derived, n123 + ".rds"},
        {n124, RecordingName::too_long, ""},
        {"dir\\" + n124, RecordingName::too_long, ""},
        {n124.substr(0, 120) + "\\" + n123, RecordingName::derived, n123 + ".rds"},
    };
    for (const NameCase &c : cases) {
        char name[128];
        std::memset(name, '#', sizeof name);
        EXPECT_EQ(derive_recording_name(c.source.c_str(), name, sizeof name, false), c.result) << c.source;
        if (c.result == RecordingName::derived)
            EXPECT_EQ(std::string(name), c.recording) << c.source;
        else
            EXPECT_EQ(name[0], '#') << "nothing written for " << c.source;
    }
}

// In code page 932 a double-byte character is one: its second byte, even
// where it is 0x5C, separates nothing.
TEST(RecordingName, PassesOverDoubleByteCharactersWhereNamesAreShiftJis)
{
    const NameCase cases[] = {
        {"\x83\x5c.txt", RecordingName::derived, "\x83\x5c.rds"},          // ソ
        {"\x95\x5c.TXT", RecordingName::derived, "\x95\x5c.rds"},          // 表
        {"DATA\\\x95\x5c.TXT", RecordingName::derived, "\x95\x5c.rds"},  // a backslash of its own
        {"\x95\x5c\\PIC.TXT", RecordingName::derived, "PIC.rds"},        // after a kanji
        {"\x95\x5c\x95\x5c", RecordingName::derived, "\x95\x5c\x95\x5c.rds"},
        {"\x83\x5c.rds", RecordingName::source_is_recording, ""},
        {"\x83\x5c.\x83\x5c", RecordingName::derived, "\x83\x5c.rds"},
        {"a\xe0\\b", RecordingName::derived, "a\xe0\\b.rds"},            // a lead byte 0xE0, and 0x5C
        {"a\x80\\b", RecordingName::derived, "b.rds"},                    // 0x80 leads nothing
        {"PIC\x83", RecordingName::derived, "PIC\x83.rds"},                // a lead byte at the end
        {"\x83\\" + std::string(123, 'n'), RecordingName::too_long, ""},
    };
    for (const NameCase &c : cases) {
        char name[128];
        std::memset(name, '#', sizeof name);
        EXPECT_EQ(derive_recording_name(c.source.c_str(), name, sizeof name, true), c.result) << c.source;
        if (c.result == RecordingName::derived)
            EXPECT_EQ(std::string(name), c.recording) << c.source;
        else
            EXPECT_EQ(name[0], '#') << "nothing written for " << c.source;
    }
}

}  // namespace
