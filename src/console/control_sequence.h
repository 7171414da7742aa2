// The parameters of a control sequence (ESC [, the parameters, a final
// byte): numbers separated by ";", each 0 where it is left out. However long
// the input makes them, a number stops growing at the ceiling, which is
// beyond any place or count a screen has, and the count stops at a cap.
#pragma once

#include <cstddef>

// The picture is drawn with sequences of at most two numbers.
constexpr int control_parameters_kept = 2;
constexpr int control_parameter_ceiling = 9999;
constexpr int control_parameters_counted = 16;

struct ControlParameters {
    int values[control_parameters_kept] = {};
    int count = 0;      // how many are written, left-out ones too; none for no text
    bool plain = true;  // only digits and separators: no private marker or intermediate byte

    // A count or a place: one where it is left out or 0.
    int at_least_one(int i) const
    {
        return values[i] < 1 ? 1 : values[i];
    }
};

// text: what stands between ESC [ and the final byte.
inline ControlParameters read_control_parameters(const char *text, std::size_t size)
{
    ControlParameters found{};
    int index = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == ';') {
            if (index < control_parameters_counted)
                ++index;
            continue;
        }
        if (c < '0' || c > '9') {
            found.plain = false;
            continue;
        }
        if (index < control_parameters_kept) {
            int &value = found.values[index];
            value = value * 10 + (c - '0');
            if (value > control_parameter_ceiling)
                value = control_parameter_ceiling;
        }
    }
    if (size > 0)
        found.count = index < control_parameters_counted ? index + 1 : control_parameters_counted;
    return found;
}
