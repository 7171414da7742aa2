// The ends a run can meet, and the one it met, as the run's record keeps it
// from where it was met up to the top of the run (base/ending.h).
#pragma once

enum class RunEnd {
    completed,           // the run mode's work is done: 0
    input_ended,         // the input ran out while a line was sought: 0
    data_error,          // a character that is not a digit, at a column: 1
    read_error,          // the source could not be read: 1
    declined,            // the overwrite of the recording was declined: 1
    refused,             // a name cannot be used; its message is said: 1
    refused_with_usage,  // the command line cannot be used; its message is said: 1
    screen_failed,       // the screen cannot be written: 1
};

struct EndMet {
    bool met = false;
    RunEnd end = RunEnd::completed;
    int column = 0;        // for data_error, the 0-based column of the bad character
    int break_signal = 0;  // a break that came first: the run ends by it instead
};
