#include "console/control_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the picture, the view and the filter read of a sequence's
// parameters, however hostile the input that writes them.
TEST(ControlParameters, NumbersAreBoundedAndLeftOutOnesAreZero)
{
    const struct {
        std::string text;
        int first, second, count;
        bool plain;
    } cases[] = {
        {"", 0, 0, 0, true},
        {"7", 7, 0, 1, true},
        {"12;34", 12, 34, 2, true},
        {";5", 0, 5, 2, true},
        {"5;", 5, 0, 2, true},
        {"1;2;3", 1, 2, 3, true},  // a third is counted, not kept
        {"0002", 2, 0, 1, true},
        {"99999", control_parameter_ceiling, 0, 1, true},
        {std::string(400, '9') + ";" + std::string(400, '9'), control_parameter_ceiling, control_parameter_ceiling,
         2, true},
        {std::string(100, ';'), 0, 0, control_parameters_counted, true},
        {"?25", 25, 0, 1, false},
        {">5", 5, 0, 1, false},
        {"1 ", 1, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const ControlParameters n = read_control_parameters(c.text.data(), c.text.size());
        EXPECT_EQ(n.values[0], c.first);
        EXPECT_EQ(n.values[1], c.second);
        EXPECT_EQ(n.count, c.count);
        EXPECT_EQ(n.plain, c.plain);
    }
    const ControlParameters none = read_control_parameters("0;", 2);
    EXPECT_EQ(none.at_least_one(0), 1);
    EXPECT_EQ(none.at_least_one(1), 1);
}

}  // namespace
