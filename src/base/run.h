// The state of one run, held in one place for the whole run.
#pragma once

#include "base/frame_store.h"
#include "stereogram/limits.h"
#include "base/line_buffer.h"
#include "base/row_scan.h"
#include "base/row_synth.h"
#include "base/run_options.h"
#include "console/text_input.h"
#include "console/text_output.h"

#include <cstdint>

struct Run {
    RunOptions options;
    char source_name[name_size] = {};
    char recording_name[name_size] = {};
    TextInput source;     // the depth map, or under /V the recording to play
    TextOutput recording;  // open while attached to emit
    LineBuffer line;
    // The line read last for a row (base/line_reader.h): in place in the
    // source's buffer from line_at, or in the line buffer; and, while
    // row_scan_ready, what one pass over it found (base/row_scan.h) against
    // the digits its row was last built from.
    bool line_in_place = false;
    std::uint32_t line_at = 0;
    bool row_scan_ready = false;
    RowScan row_scan;
    // Every line read into the line buffer and every row built cell by cell:
    // the plain build that the fuzz targets hold the fast paths to.
    bool plain = false;
    RowSynth synth;
    FrameStore frames;
    // After frame row i of a frame of n image rows is written: n - 1 - i,
    // so -1 after the last row. restore_screen starts from it.
    std::int16_t rows_below = 0;
    // A frame larger than the terminal was said to be so (once a run).
    bool told_screen_too_small = false;
};
