/*
 * Runs a table of option spellings through two command line parsers, and checks that they accept
 * and refuse the same ones and that an accepted one yields the same delay, counted in steps by one
 * and in milliseconds by the other.
 */
#include "run_fixture.h"

#include "rds2cast/command_line.h"
#include "library/command_line.h"

#include <string>

using namespace rds2cast;

namespace {

class ViewDelayForms : public RunFixture {};

// The forms of /V, each read by playback and by the conversion: both take
// the same ones, and a form gives both the same pause.
TEST_F(ViewDelayForms, PlaybackAndTheConversionTakeTheSameForms)
{
    // A digit from 1 to 9 gives ten less the digit, so "/V1" is 9 steps and "-V9" is 1; no digit,
    // or a lone colon, gives 0.
    const struct {
        const char *option;
        int steps;  // -1: refused
    } forms[] = {
        {"/V", 0},   {"-v", 0},   {"/V1", 9},  {"/v5", 5},  {"-V9", 1},  {"/V:", 0},
        {"/V0", -1}, {"/V;", -1}, {"/VA", -1}, {"/V10", -1}, {"/V1:", -1}, {"/V::", -1},
        {"/V ", -1}, {"/W", -1},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.option);
        // The fixture's run is shared by all the forms, so without this an earlier form's
        // view_recording could satisfy the check for a later one.
        run.options = RunOptions{};
        const char *kiroman[] = {"kiroman", form.option, "p.rds"};
        int status = 0;
        if (form.steps < 0) {
            status = status_of([&] { return parse_command_line(run, 3, kiroman); });
        } else {
            EXPECT_TRUE(parse_command_line(run, 3, kiroman));
            EXPECT_EQ(run.options.view_recording, 1);
            EXPECT_EQ(run.options.view_delay, form.steps);
        }
        // An accepted form leaves status at its initial 0; only a refused one sets it, through
        // status_of.
        EXPECT_EQ(status, form.steps < 0 ? 1 : 0);

        const char *rds2cast[] = {"rds2cast", form.option, "p.rds"};
        CastCommand command;
        const CommandLineFault fault = read_cast_command(3, rds2cast, command);
        EXPECT_EQ(fault, form.steps < 0 ? CommandLineFault::bad_option : CommandLineFault::none);
        if (form.steps >= 0) {
            EXPECT_EQ(command.options.frame_delay, form.steps * milliseconds_per_delay_step);
        }
    }
}

}  // namespace
