// The state of one run, held in one place for the whole run.
#pragma once

#include "base/frame_store.h"
#include "stereogram/limits.h"
#include "base/line_buffer.h"
#include "base/row_synth.h"
#include "base/run_end.h"
#include "base/run_options.h"
#include "system/text_input.h"
#include "system/text_output.h"
#include "kernels/row_scan.h"

#include <cstdint>

static_assert(line_size == row_scan_size, "one pass over a line looks at all of it");

// A caller that takes each frame of an animation as it is shown
// (anim/animation.h): the frame's rows 0..row_count in the current buffer,
// and which of them the redraw writes. False: no more frames are wanted.
struct FrameWatch {
    bool (*take)(void *context, const FrameStore &frames, const bool *redrawn) = nullptr;
    void *context = nullptr;
};

struct Run {
    RunOptions options;
    char source_name[name_size] = {};
    char recording_name[name_size] = {};
    TextInput source;     // the depth map, or under /V the recording to play
    TextOutput recording;  // open while attached to emit
    LineBuffer line;
    // The line read last for a row (base/line_reader.h): in place in the
    // source's buffer from line_at, or in the line buffer; and, while
    // row_scan_ready, what one pass over it found (kernels/row_scan.h) against
    // the digits its row was last built from.
    bool line_in_place = false;
    std::uint32_t line_at = 0;
    bool row_scan_ready = false;
    RowScan row_scan;
    RowSynth synth;
    FrameStore frames;
    // After frame row i of a frame of n image rows is written: n - 1 - i,
    // so -1 after the last row. restore_screen starts from it.
    std::int16_t rows_below = 0;
    // A frame larger than the terminal was said to be so (once a run).
    bool told_screen_too_small = false;
    // Playback has taken a key pause: the first frame marker waits for one.
    bool paused_once = false;
    // Set where the run met its end; every caller then returns at once.
    EndMet end_met;
    // For a caller of the library, instead of the files and the screen:
    // the recording (/S) goes to this target, and each frame shown to the
    // watch.
    OutputTarget recording_target;
    FrameWatch frame_watch;
};
