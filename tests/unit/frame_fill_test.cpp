#include "rds2cast/gif/frame_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rds2cast;

namespace {

constexpr unsigned char clear = 15;

// A row of a plan written as text: a digit is an unchanged pixel of that
// grey, a letter a changed one (a = 0, b = 1, ...).
std::vector<unsigned char> plan_of(const std::string &text)
{
    std::vector<unsigned char> plan;
    for (const char c : text)
        plan.push_back(c >= 'a' ? static_cast<unsigned char>((c - 'a') | plan_changed)
                                : static_cast<unsigned char>(c - '0'));
    return plan;
}

// The filled row written as text: a grey as its digit, the transparent
// index as '.'.
std::string filled(const std::string &text, Fill fill)
{
    const std::vector<unsigned char> plan = plan_of(text);
    std::vector<unsigned char> row(plan.size(), 99);
    fill_row(row.data(), plan.data(), static_cast<int>(plan.size()), fill, clear);
    std::string out;
    for (const unsigned char c : row)
        out += c == clear ? '.' : static_cast<char>('0' + c);
    return out;
}

int runs_of(const std::vector<unsigned char> &row)
{
    int runs = 1;
    for (std::size_t x = 1; x < row.size(); ++x)
        runs += row[x] != row[x - 1];
    return runs;
}

TEST(FrameFill, EachFillGivesTheRowItSays)
{
    struct Case {
        const char *plan;
        Fill fill;
        const char *row;
    } const cases[] = {
        {"00a11b00", Fill::own_grey, "00011100"},
        // An unchanged pixel of the grey of a changed one beside it joins
        // its run; the ones of many greys before a change are one run of
        // the transparent index.
        {"0a000a0", Fill::fewest_runs, "0000000"},
        {"a1b", Fill::fewest_runs, "011"},
        {"12121a", Fill::fewest_runs, ".....0"},
        {"a", Fill::fewest_runs, "0"},
        {"7", Fill::fewest_runs, "."},
        {"7", Fill::own_grey, "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filled(c.plan, c.fill), c.row) << c.plan;
}

// Every row of up to 6 pixels of three greys, each changed or not: a
// changed pixel keeps its grey, an unchanged one its grey or the
// transparent index, and fewest_runs gives as few runs as the best of every
// choice of the two.
TEST(FrameFill, FewestRunsIsTheLeastOfEveryChoice)
{
    for (int width = 1; width <= 6; ++width) {
        int rows = 1;
        for (int x = 0; x < width; ++x)
            rows *= 6;
        for (int r = 0; r < rows; ++r) {
            std::vector<unsigned char> plan(static_cast<std::size_t>(width));
            for (int x = 0, rest = r; x < width; ++x, rest /= 6)
                plan[static_cast<std::size_t>(x)] =
                    static_cast<unsigned char>(rest % 3 | (rest % 6 >= 3 ? plan_changed : 0));
            std::vector<unsigned char> row(plan.size());
            fill_row(row.data(), plan.data(), width, Fill::fewest_runs, clear);
            int least = width + 1;
            for (int choice = 0; choice < 1 << width; ++choice) {
                std::vector<unsigned char> tried(plan.size());
                bool allowed = true;
                for (int x = 0; x < width; ++x) {
                    const unsigned char p = plan[static_cast<std::size_t>(x)];
                    const bool cleared = (choice >> x) & 1;
                    allowed = allowed && !(cleared && (p & plan_changed));
                    tried[static_cast<std::size_t>(x)] = cleared ? clear : static_cast<unsigned char>(p & plan_grey);
                }
                if (allowed)
                    least = std::min(least, runs_of(tried));
            }
            for (int x = 0; x < width; ++x) {
                const unsigned char p = plan[static_cast<std::size_t>(x)], got = row[static_cast<std::size_t>(x)];
                ASSERT_TRUE(got == (p & plan_grey) || (got == clear && !(p & plan_changed)))
                    << "width " << width << ", row " << r << ", pixel " << x;
            }
            ASSERT_EQ(runs_of(row), least) << "width " << width << ", row " << r;
        }
    }
}

}  // namespace
