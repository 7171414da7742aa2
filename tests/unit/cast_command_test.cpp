#include "rds2cast/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rds2cast;

namespace {

struct Read {
    CommandLineFault fault;
    CastCommand command;
};

Read read(std::vector<const char *> args)
{
    args.insert(args.begin(), "rds2cast");
    Read r{CommandLineFault::none, {}};
    r.fault = read_cast_command(static_cast<int>(args.size()), args.data(), r.command);
    return r;
}

TEST(CastCommand, ThePaceIsPlaybacksAndTheMiddleOneUnlessAsked)
{
    const struct {
        std::vector<const char *> args;
        long delay;
        CastFormat format;
    } cases[] = {
        {{"p.rds"}, 500, CastFormat::asciicast},
        {{"/V1", "p.rds"}, 900, CastFormat::asciicast},
        {{"p.rds", "-v9"}, 100, CastFormat::asciicast},
        {{"/V", "--svg", "p.rds"}, 0, CastFormat::svg},
        {{"/V2", "/V7", "p.rds"}, 300, CastFormat::asciicast},  // the last counts
    };
    for (const auto &c : cases) {
        const Read r = read(c.args);
        EXPECT_EQ(r.fault, CommandLineFault::none) << c.args[0];
        EXPECT_EQ(r.command.options.frame_delay, c.delay) << c.args[0];
        EXPECT_EQ(r.command.options.format, c.format) << c.args[0];
        EXPECT_STREQ(r.command.recording_name, "p.rds");
    }
}

TEST(CastCommand, WhatCannotBeUsedIsTold)
{
    const struct {
        std::vector<const char *> args;
        CommandLineFault fault;
    } cases[] = {
        {{}, CommandLineFault::no_name},
        {{"/V5", ""}, CommandLineFault::no_name},
        {{"/V0", "p.rds"}, CommandLineFault::bad_option},
        {{"/V10", "p.rds"}, CommandLineFault::bad_option},
        {{"/K", "p.rds"}, CommandLineFault::bad_option},
        {{"-", "p.rds"}, CommandLineFault::bad_option},
        {{"--svg=1", "p.rds"}, CommandLineFault::bad_option},
        {{"p.rds", "q.rds"}, CommandLineFault::second_name},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.args).fault, c.fault) << (c.args.empty() ? "(none)" : c.args[0]);
    const Read help = read({"--help"});
    EXPECT_EQ(help.fault, CommandLineFault::none);
    EXPECT_TRUE(help.command.help);
    const Read version = read({"--version"});
    EXPECT_EQ(version.fault, CommandLineFault::none);
    EXPECT_TRUE(version.command.version);
    EXPECT_FALSE(version.command.help);
    const Read bad = read({"/V5", "p.rds", "/Vx", "/Q"});
    EXPECT_EQ(bad.fault, CommandLineFault::bad_option);
    EXPECT_STREQ(bad.command.bad_option, "/Vx");
}

TEST(CastCommand, TheOutputNameIsTheArgumentAfterItsOptionAndTheLastCounts)
{
    const struct {
        std::vector<const char *> args;
        const char *output;
    } cases[] = {
        {{"p.rds"}, nullptr},
        {{"-o", "p.gif", "--gif", "p.rds"}, "p.gif"},
        {{"p.rds", "--output=p.cast"}, "p.cast"},
        {{"-o", "a.cast", "p.rds", "--output=b.cast"}, "b.cast"},
        // Whatever it looks like: an option's look is no name's fault.
        {{"-o", "/V5", "p.rds"}, "/V5"},
    };
    for (const auto &c : cases) {
        const Read r = read(c.args);
        EXPECT_EQ(r.fault, CommandLineFault::none) << c.args[0];
        EXPECT_STREQ(r.command.recording_name, "p.rds");
        if (c.output)
            EXPECT_STREQ(r.command.output_name, c.output);
        else
            EXPECT_EQ(r.command.output_name, nullptr);
    }
}

}  // namespace
