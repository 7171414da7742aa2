// Each kernel's wide forms against its plain twin on the edges where lanes
// and blocks meet, and the plain twins against worked cases; whatever path
// the run takes, every path the processor has is compared here.
#include "kernel_path.h"

#include "kernels/line_ends.h"
#include "kernels/row_blocks.h"
#include "kernels/row_scan.h"
#include "kernels/written_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The bytes in a block of their own exact size, so that a read past them
// is a read past the block (the sanitizers' build reports it).
struct Bytes {
    explicit Bytes(const std::string &s) : size(s.size()), data(new unsigned char[s.size() + 1])
    {
        std::memcpy(data.get(), s.data(), s.size());
    }
    std::size_t size;
    std::unique_ptr<unsigned char[]> data;
};

// The wide forms the processor can run, by name.
template <typename F> struct Wide {
    // The name goes into failure messages, and path is what the tests ask processor_has about
    // before they call f, since a form run on a processor without its instructions would end the
    // whole test program.
    const char *name;
    KernelPath path;
    F f;
};

// A line of 128 bytes: the digits, then the rest as given.
std::string line_of(const std::string &digits, char after = '\n', char fill = 'x')
{
    // The line is cut or filled to exactly row_scan_size bytes. 125 digits get the line feed and
    // two fill bytes after them; 128 digits leave no room, so the byte in after is dropped.
    std::string line = digits + after;
    line.resize(row_scan_size, fill);
    return line.substr(0, row_scan_size);
}

TEST(Kernels, TheRowScanOfEachPathIsThePlainOne)
{
    using Scan = RowScan (*)(const char *, const char *);
    // The plain form is not in the list because it supplies the expected result. A new wide form
    // needs only an entry here to be run on all the cases.
    const Wide<Scan> wide[] = {{"sse2", KernelPath::sse2, scan_row_sse2}, {"avx2", KernelPath::avx2, scan_row_avx2}};
    // Bytes that end digits: the neighbours of '0' and '9', with the high
    // bit set too (0xB0 is '0' + 0x80), a NUL, CR, LF and 0x1A.
    const char stoppers[] = {'/', ':', '\n', '\r', '\x1a', '\0', '\xb0', '\xb9', '\xaf', '\xff', '\x80'};
    std::vector<std::pair<std::string, std::string>> cases;  // line, kept
    // Both ends of the range matter: width 0 puts the stopper in the first byte, and width 128
    // leaves a line with no stopper at all.
    for (int width = 0; width <= row_scan_size; ++width) {
        std::string digits;
        // A step of 7 goes through all ten digits before it repeats, and the width shifts the
        // start: width 3 begins 3, 0, 7. Neighbouring bytes therefore differ, and a comparison of
        // the wrong lanes is not hidden by equal digits.
        for (int i = 0; i < width; ++i)
            digits += static_cast<char>('0' + (i * 7 + width) % 10);
        for (char stop : stoppers) {
            // Each stopper is tried twice: against a kept line that ends in a line feed, where the
            // digits agree but the byte after them mostly does not, and against the line itself,
            // where all 128 bytes agree.
            const std::string line = line_of(digits, stop);
            cases.push_back({line, line_of(digits)});
            cases.push_back({line, line});
        }
        // The kept digits differ in one byte, in each lane in turn, before,
        // at and after the end.
        const std::string line = line_of(digits);
        for (int at = 0; at < row_scan_size; ++at) {
            std::string kept = line;
            // The byte put in must differ from the one that was there, so a 5 becomes a 6 and
            // anything else, the line feed and the fill included, becomes a 5.
            kept[at] = kept[at] == '5' ? '6' : '5';
            cases.push_back({line, kept});
        }
    }
    for (const auto &c : cases) {
        const RowScan plain = scan_row_plain(c.first.data(), c.second.data());
        // A path the processor lacks is passed over without a failure, so a run on an older
        // machine compares fewer forms.
        for (const auto &w : wide) {
            if (!processor_has(w.path))
                continue;
            const RowScan scan = w.f(c.first.data(), c.second.data());
            ASSERT_EQ(scan.width, plain.width) << w.name << " on " << testing::PrintToString(c.first);
            ASSERT_EQ(scan.same, plain.same) << w.name << " on " << testing::PrintToString(c.first) << " against "
                                             << testing::PrintToString(c.second);
        }
    }
}

TEST(Kernels, ThePlainRowScanFindsTheDigitsEndAndTheKeptDigits)
{
    // These cases fix the meaning of same: the kept line agrees through the byte that ends the
    // digits, and what comes later does not count (fill x against y is still the same). That end
    // byte need not be a line feed, as 0xB3 shows, but it must lie within the line: 128 digits
    // give false even against themselves.
    const std::string digits(70, '3');
    struct Case {
        const char *name;
        std::string line, kept;
        int width;
        bool same;
    } cases[] = {
        {"the kept digits", line_of(digits), line_of(digits, '\n', 'y'), 70, true},
        {"a digit differs", line_of(digits), line_of(std::string(69, '3') + "4"), 70, false},
        {"the line feed differs", line_of(digits, ':'), line_of(digits), 70, false},
        {"the kept row is longer", line_of(digits), line_of(digits + "3"), 70, false},
        {"digits to the end", std::string(128, '9'), std::string(128, '9'), 128, false},
        {"no digit", line_of(""), line_of(""), 0, true},
        {"a high byte", line_of("12\xb3"), line_of("12\xb3"), 2, true},
    };
    for (const Case &c : cases) {
        const RowScan scan = scan_row_plain(c.line.data(), c.kept.data());
        EXPECT_EQ(scan.width, c.width) << c.name;
        EXPECT_EQ(scan.same, c.same) << c.name;
    }
}

TEST(Kernels, TheFirstDifferenceOfEachPathIsThePlainOne)
{
    using Difference = int (*)(const char *, const char *);
    const Wide<Difference> wide[] = {{"sse2", KernelPath::sse2, first_difference_sse2},
                                     {"avx2", KernelPath::avx2, first_difference_avx2}};
    // 125 cells, then NULs up to 128 bytes, so the differences tried below also fall on the NUL
    // that ends the text and on the bytes after it.
    const std::string row = line_of(std::string(125, '@'), '\0', '\0');
    EXPECT_EQ(first_difference_plain(row.data(), row.data()), 128);
    // The round at -1 changes nothing and expects 128, the answer for equal rows.
    for (int at = -1; at < row_scan_size; ++at) {
        // A second difference is placed after the first: in the next byte, 16 or 31 bytes on, or
        // in the last byte. A form that reports the last difference, or takes blocks out of order,
        // then gives the wrong place. For at = 100 the places are 101, 116, 131 (past the row, so
        // left out) and 127.
        for (int also : {at + 1, at + 16, at + 31, row_scan_size - 1}) {
            std::string other = row;
            if (also < row_scan_size && at >= 0)
                other[also] = '\x80';
            // Written after the second difference, so that at = 127, where both fall on one byte,
            // still leaves a difference there. Only the top bit changes: '@' (0x40) becomes 0xC0.
            if (at >= 0)
                other[at] = static_cast<char>(row[at] ^ 0x80);
            const int plain = first_difference_plain(row.data(), other.data());
            ASSERT_EQ(plain, at < 0 ? 128 : at);
            for (const auto &w : wide) {
                if (processor_has(w.path)) {
                    ASSERT_EQ(w.f(row.data(), other.data()), plain) << w.name << " at " << at;
                }
            }
        }
    }
}

TEST(Kernels, LineEndsOfEachPathStopAtTheFirstOtherByte)
{
    using Ends = std::size_t (*)(const unsigned char *, std::size_t);
    // The plain form is tested along with the others here, because the expected count is known
    // from how the bytes are built and needs no reference.
    const Wide<Ends> paths[] = {{"plain", KernelPath::plain, line_ends_plain},
                                {"sse2", KernelPath::sse2, line_ends_sse2},
                                {"avx2", KernelPath::avx2, line_ends_avx2}};
    for (std::size_t n = 0; n <= 70; ++n) {
        for (std::size_t ends = 0; ends <= n; ++ends) {
            // 0x8A and 0x8D are LF and CR with the high bit set, and 0x0B is the byte next to LF;
            // a comparison that is loose by a bit or by one would count them.
            for (const char stop : {'a', '\0', '\x0b', '\x1a', '\x8a', '\x8d', '\xff'}) {
                std::string s;
                // The pattern is LF, CR, LF repeated, so the two kinds are mixed within every
                // block and not in strict CR LF pairs.
                for (std::size_t i = 0; i < ends; ++i)
                    s += i % 3 == 1 ? '\r' : '\n';
                if (ends < n)
                    s += stop;
                // More line feeds follow the stopper, so a form that steps over it returns a count
                // that is too large. When ends equals n there is no stopper, and the whole length
                // must come back.
                s.resize(n, '\n');
                const Bytes b(s);
                for (const auto &p : paths) {
                    if (processor_has(p.path)) {
                        ASSERT_EQ(p.f(b.data.get(), b.size), ends)
                            << p.name << ": " << n << " bytes, " << ends << " line ends, then " << int(stop);
                    }
                }
            }
        }
    }
}

TEST(Kernels, LinesAsWrittenEndAtTheLastWholeLineOfOneCrBeforeItsLineFeed)
{
    // The result is a length in bytes that includes the last good CR LF. In "ab\r\ncd" the first
    // line gives 4 and the unfinished "cd" adds nothing. The NUL case passes its length of 9,
    // since a string made from the bare literal would end at the NUL.
    struct Case {
        const char *name;
        std::string bytes;
        std::size_t written;
    } cases[] = {
        {"nothing", "", 0},
        {"one line", "ab\r\n", 4},
        {"no CR", "ab\n", 0},
        {"a line without its end", "ab\r\ncd", 4},
        {"a CR alone", "ab\r\ncd\re\r\n", 4},
        {"two CRs", "ab\r\r\n", 0},
        {"a NUL", std::string("ab\r\nc\0d\r\n", 9), 4},
        {"0x1A", "ab\r\n\x1a\r\n", 4},
        {"a CR as the last byte", "ab\r\ncd\r", 4},
        {"tabs and high bytes", "a\tb\x9a\x8d\r\n", 7},
        {"a CR at the end of the first 32 bytes", std::string(31, 'z') + "\r\n" + "ab\r\n", 37},
        {"a line feed first in the second 32", std::string(32, 'z') + "\n" + "ab\r\n", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines_as_written_plain(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size()),
                  c.written)
            << c.name;
}

TEST(Kernels, LinesAsWrittenOfEachPathAreThePlainOnes)
{
    using Written = std::size_t (*)(const unsigned char *, std::size_t);
    const Wide<Written> wide[] = {{"sse2", KernelPath::sse2, lines_as_written_sse2},
                                  {"avx2", KernelPath::avx2, lines_as_written_avx2}};
    // Lines of every length ending in CR LF, cut at every length up to 70
    // and past 64, with one byte put in their way at each place.
    std::string good;
    // The lines have 0 to 6 letters in turn: an empty one, "b", "cc" and so on. Their lengths
    // shift the CR LF pairs against the blocks, so some pairs are split between two of them. The
    // loop ends with at least 100 bytes, which the longest cut below needs.
    for (int k = 0; good.size() < 100; ++k)
        good += std::string(static_cast<std::size_t>(k % 7), static_cast<char>('a' + k % 26)) + "\r\n";
    for (std::size_t n = 0; n <= 100; ++n) {
        // The place n is past the cut, so that round leaves the text unharmed.
        for (std::size_t at = 0; at <= n; ++at) {
            for (const char put : {'\r', '\n', '\0', '\x1a', '\x9a', '\t', 'q'}) {
                std::string s = good.substr(0, n);
                if (at < n)
                    s[at] = put;
                const Bytes b(s);
                const std::size_t plain = lines_as_written_plain(b.data.get(), b.size);
                for (const auto &w : wide) {
                    if (processor_has(w.path)) {
                        ASSERT_EQ(w.f(b.data.get(), b.size), plain)
                            << w.name << " on " << testing::PrintToString(s);
                    }
                }
            }
        }
    }
}

TEST(Kernels, ThePlainRowBuilderFollowsTheRule)
{
    // A digit d copies the cell 10 - d back, and the strip stands for the ten cells before the
    // row. In the first row cell 12 has digit 1 and takes cell 3, D; cell 16 has digit 2 and takes
    // cell 8, I. A lone 9 looks one cell back, to the strip's last letter, J.
    char cells[64];
    // Period 10 copies the strip, period 9 the cell nine back; the drop
    // from 1 to 0 takes the first dot, the rise to 2 none.
    build_row_plain("0000000000001110222", 19, "ABCDEFGHIJ", cells);
    EXPECT_STREQ(cells, "ABCDEFGHIJABDEF0IJA");
    build_row_plain("9", 1, "ABCDEFGHIJ", cells);
    EXPECT_STREQ(cells, "J");
    build_row_plain("2110", 4, "ABCDEFGHIJ", cells);
    EXPECT_STREQ(cells, "C0D1");  // each drop the next dot
}

TEST(Kernels, RowsBuiltInBlocksAreThePlainRows)
{
    using Build = void (*)(const char *, int, const char *, char *);
    // Called before kernels.ssse3 is read, since the choice of a path is what looks at the
    // processor. The SSSE3 builder has no KernelPath of its own, hence the can flag in place of
    // Wide.
    kernel_path();
    const bool ssse3 = kernels.ssse3;
    struct {
        const char *name;
        bool can;
        Build f;
    } wide[] = {{"ssse3", ssse3 && processor_has(KernelPath::sse2), build_row_ssse3},
                {"avx2", processor_has(KernelPath::avx2), build_row_avx2}};
    // The seed is fixed, so a failing row comes back on the next run.
    std::mt19937 random(21);
    for (int round = 0; round < 3000; ++round) {
        // Runs of every length from noise to a whole row, widths around the
        // blocks of 16; the digits readable for a block past the row.
        const int width = round < 128 ? 1 + round % 125 : 1 + static_cast<int>(random() % 125);
        const int longest = round % 4 == 0 ? 1 : round % 4 == 1 ? 3 : round % 4 == 2 ? 17 : 125;
        char digits[125 + 32] = {};
        for (int i = 0; i < width;) {
            const char d = static_cast<char>('0' + random() % 10);
            // Each draw writes at most longest equal digits and stops at the width, so a long run
            // cannot write past the row.
            for (int r = 1 + static_cast<int>(random()) % longest; r > 0 && i < width; --r)
                digits[i++] = d;
        }
        std::memset(digits + width, '\n', sizeof digits - static_cast<std::size_t>(width));
        char plain[128 + 16 + 1];
        build_row_plain(digits, width, "@ABCDEFGHI", plain);
        for (const auto &w : wide) {
            if (!w.can)
                continue;
            char cells[128 + 16 + 1];
            // The fill makes a missing end visible: if the form writes no NUL after the last cell,
            // the text runs on into '#' and differs from the plain row.
            std::memset(cells, '#', sizeof cells);
            w.f(digits, width, "@ABCDEFGHI", cells);
            ASSERT_STREQ(cells, plain) << w.name << " on " << std::string(digits, static_cast<std::size_t>(width));
        }
    }
}

TEST(Kernels, TheVariableNarrowsThePathAndIsIgnoredOtherwise)
{
    const char *was = std::getenv("KIROMAN_KERNELS");
    // The value is copied because setenv and unsetenv below may change or free the text that
    // getenv pointed to.
    const std::string before = was ? was : "";
    kernel_path();
    const KernelPath widest = kernels.widest;
    const KernelPath path = kernels.path;
    // The variable can only narrow: sse2 asked for on a processor that has just the plain path
    // gives plain.
    const auto narrower = [&](KernelPath p) { return p < widest ? p : widest; };
    struct Case {
        const char *value;  // nullptr: not set
        KernelPath taken;
    } cases[] = {
        {nullptr, widest},
        {"plain", KernelPath::plain},
        {"sse2", narrower(KernelPath::sse2)},
        {"avx2", widest},
        {"AVX2", widest},
        {"avx512", widest},
        {"", widest},
        {"plain ", widest},
    };
    for (const Case &c : cases) {
        if (c.value)
            setenv("KIROMAN_KERNELS", c.value, 1);
        else
            unsetenv("KIROMAN_KERNELS");
        // The choice is made once and kept; without this reset kernel_path() would return the
        // earlier path and never look at the new value.
        kernels.chosen = false;
        EXPECT_EQ(kernel_path(), c.taken) << (c.value ? c.value : "(not set)");
        EXPECT_EQ(kernels.widest, widest);
    }
    // The environment and the choice are shared by the whole process, so both are put back for the
    // tests that follow. The checks above are EXPECT, not ASSERT, so a failure still reaches these
    // lines.
    if (was)
        setenv("KIROMAN_KERNELS", before.c_str(), 1);
    else
        unsetenv("KIROMAN_KERNELS");
    kernels.chosen = false;
    EXPECT_EQ(kernel_path(), path);
    // A path taken is never wider than the processor's.
    const KernelPathTaken wide(KernelPath::avx2);
    EXPECT_EQ(kernel_path(), widest);
}

}  // namespace
