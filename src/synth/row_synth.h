// The state of the row being synthesised.
#pragma once

#include <cstdint>

constexpr int seed_width = 10;
constexpr int row_cells = 128;

struct RowSynth {
    // The seed strip (cells[0..9], columns -10..-1) stands immediately left
    // of the working row (cells[10..], columns 0..), so that a copy from one
    // period back reads the strip while the column is below the period.
    char cells[seed_width + row_cells] = {};
    std::int16_t seed_group = 0;  // 0, 10 or 20: the next strip
    char dot_cycle[10] = {};
    std::int16_t dot_index = 0;
    std::int16_t column = 0;
    std::int16_t previous_code = 0;
};
