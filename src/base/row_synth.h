// The state of the row being synthesised.
#pragma once

#include "stereogram/cell_rule.h"
#include "stereogram/limits.h"

#include <cstdint>

struct RowSynth {
    // The seed strip (cells[0..9], columns -10..-1) stands immediately left
    // of the working row (cells[10..], columns 0..), so that a copy from one
    // period back reads the strip while the column is below the period.
    // 16 more cells for a block begun just before the row's end.
    char cells[seed_width + line_size + 16] = {};
    std::int16_t seed_group = 0;  // 0, 10 or 20: the next strip
    std::int16_t dot_index = 0;
    std::int16_t column = 0;
    std::int16_t previous_code = 0;
};
