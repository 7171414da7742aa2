// The pace of playback: the digit after /V gives the pause between frames,
// in steps of milliseconds_per_delay_step, /V1 the slowest (nine steps) and
// /V9 the fastest (one). /V alone, and /V: (the character after 9), pause
// for none.
#pragma once

constexpr long milliseconds_per_delay_step = 100;
constexpr int max_view_delay = 9;

// The characters of a /V option after its letter; false for a form that is
// none of the above.
inline bool read_view_delay(const char *after_letter, int &steps)
{
    if (after_letter[0] == '\0') {
        steps = 0;
        return true;
    }
    if (after_letter[1] != '\0')
        return false;
    const int delay = ':' - static_cast<unsigned char>(after_letter[0]);
    if (delay < 0 || delay > max_view_delay)
        return false;
    steps = delay;
    return true;
}
