// Stereograms from a depth map, as kiroman makes them, for a caller that
// makes one after another in one process (a test, the page). Each call
// reads the map from memory, writes to the sink it is given and returns its
// outcome: the status, and the failure with its cause. Its bytes are those
// of the command for the same map: what a call writes is what kiroman
// writes to a file or a pipe, messages included (kiroman says them on its
// screen). No call ends the process, reads the keyboard or waits. The
// calls share one run and the console: one at a time, in one thread; each
// starts afresh and leaves the console as a process has it before it opens
// one. A failure's input is named "map", as the command line names it.
#pragma once

#include "results/outcome.h"
#include "results/sink.h"

#include <string_view>

struct Run;

// A whole run of the command, as `kiroman ARGUMENTS` makes it on the
// console the command opened: the command line taken, the source opened,
// the run mode's work done and the run's end taken (restored, said, closed).
// Returns how the command ends; the caller ends the process by it.
Outcome run_kiroman(Run &run, int argc, const char *const *argv);

// The listing of the map's first frame: the bytes `kiroman /P NAME > FILE`
// writes.
Outcome make_listing(std::string_view map, Sink &listing);

// The recording of the map's animation: the bytes of the file that
// `kiroman /S NAME` makes, every key it waits for given at once.
Outcome make_recording(std::string_view map, Sink &recording);

// One frame of an animation as it is shown: its rows (the guide row first),
// and which of them the redraw writes, the rows that differ from the frame
// shown before (all of them in the first frame).
struct ShownFrame {
    int number = 0;  // from 0
    int rows = 0;    // the guide row and the image rows
    const char *const *text = nullptr;  // rows of it, each NUL-terminated
    const bool *redrawn = nullptr;      // rows of it
};

class FrameViewer {
public:
    // False: no more frames are wanted, and the call returns.
    virtual bool take_frame(const ShownFrame &frame) = 0;

protected:
    ~FrameViewer() = default;
};

// Every frame of the map's animation, in order, as kiroman shows them.
Outcome make_frames(std::string_view map, FrameViewer &viewer);
