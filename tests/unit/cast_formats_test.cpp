#include "rds2cast/command_line.h"
#include "rds2cast/conversion/cast_formats.h"
#include "rds2cast/usage.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <set>
#include <string>

using namespace rds2cast;

namespace {

CommandLineFault read_command(std::initializer_list<const char *> args, CastCommand &command)
{
    std::vector<const char *> argv{"rds2cast"};
    argv.insert(argv.end(), args);
    return read_cast_command(static_cast<int>(argv.size()), argv.data(), command);
}

// Whether the usage has the option's own line: spaces, the option, spaces
// and a colon (not its mention in the syntax).
bool has_option_line(const std::string &usage, const std::string &option)
{
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == 0 || start == std::string::npos || line.compare(start, option.size(), option) != 0)
            continue;
        const std::size_t colon = line.find_first_not_of(' ', start + option.size());
        if (colon > start + option.size() && colon != std::string::npos && line[colon] == ':')
            return true;
    }
    return false;
}

class CastFormats : public RunFixture {};

// Each row of the table reaches each place made from it: a row left out of
// one of them fails here, by its name.
TEST_F(CastFormats, EachRowIsAskedForListedInTheUsageAndInTheManualPage)
{
    print_cast_usage();
    const std::string usage = screen();
    std::ifstream manual_file(KIROMAN_RDS2CAST_MANUAL_PAGE);
    ASSERT_TRUE(manual_file) << "the built manual page " << KIROMAN_RDS2CAST_MANUAL_PAGE;
    const std::string manual{std::istreambuf_iterator<char>(manual_file), std::istreambuf_iterator<char>()};

    std::set<std::string> options;
    int defaults = 0;
    for (std::size_t i = 0; i < cast_format_count; ++i) {
        const CastFormatRow &row = cast_formats[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&cast_format_row(row.format), &row) << "the rows stand in the enum's order";
        CastCommand command;
        if (!row.option[0]) {
            ++defaults;
            ASSERT_EQ(read_command({"p.rds"}, command), CommandLineFault::none);
            EXPECT_EQ(command.options.format, row.format) << "the format made when none is asked for";
            continue;
        }
        EXPECT_TRUE(options.insert(row.option).second) << "two rows of one option";
        // The last given counts, whichever it follows.
        for (const CastFormatRow &before : {cast_formats[0], cast_formats[cast_format_count - 1]}) {
            CastCommand asked;
            ASSERT_EQ(read_command({before.option[0] ? before.option : "/V5", row.option, "p.rds"}, asked),
                      CommandLineFault::none);
            EXPECT_EQ(asked.options.format, row.format) << "asked for after " << before.name;
        }
        // Its own line, not its mention in the syntax.
        EXPECT_TRUE(has_option_line(usage, row.option))
            << "--help has no line of " << row.option << ":\n"
            << usage;
        EXPECT_NE(manual.find(std::string(".It Cm ") + row.option + "\n" + row.manual + "\n"), std::string::npos)
            << "the manual page has no item of " << row.option;
    }
    EXPECT_EQ(defaults, 1) << "one format is made when none is asked for";
    EXPECT_EQ(manual.find('@'), std::string::npos) << "the page's marker is left in it";
}

}  // namespace
