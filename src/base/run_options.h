// What the command line asked for; fixed after parsing, except that an Enter
// at a pause clears step_mode.
#pragma once

#include <cstdint>

struct RunOptions {
    std::uint8_t step_mode = 0;         // /K
    std::uint8_t first_frame_only = 0;  // /P
    std::uint8_t save_recording = 0;    // /S
    std::uint8_t view_recording = 0;    // /V
    std::int16_t view_delay = 0;        // 0..9, from the digit of /V
};
