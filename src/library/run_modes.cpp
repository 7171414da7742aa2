#include "library/run_modes.h"

#include "anim/animation.h"
#include "messages/messages.h"
#include "base/ending.h"
#include "console/screen.h"
#include "record/playback.h"
#include "record/recording.h"
#include "library/command_line.h"
#include "synth/synthesis.h"

// Each mode's work returns false where it met the run's end (base/ending.h).
static bool animate(Run &run)
{
    if (run.options.save_recording && !open_recording(run))
        return false;
    begin_screen();
    if (!animate_frames(run))
        return false;
    restore_screen(run.rows_below);
    return true;
}

static bool first_frame(Run &run)
{
    if (run.options.save_recording && !open_recording(run))
        return false;
    return list_first_frame(run);
}

static bool play(Run &run)
{
    return play_recording(run);
}

static bool refuse_combination(Run &run)
{
    show_message(msg_bad_combination);
    return end_run(run, RunEnd::refused_with_usage);
}

using RunModeAction = bool (*)(Run &);

// Run mode = /V x 8 + /P x 4 + /S x 2 + /K.
static const RunModeAction run_modes[16] = {
    animate,            // 0  neither /V nor /P
    animate,            // 1  /K
    animate,            // 2  /S
    animate,            // 3  /S /K
    first_frame,        // 4  /P
    refuse_combination, // 5  /P /K
    first_frame,        // 6  /P /S
    refuse_combination, // 7  /P /S /K
    play,               // 8  /V
    play,               // 9  /V /K
    refuse_combination, // 10 /V /S
    refuse_combination, // 11 /V /S /K
    refuse_combination, // 12 /V /P
    refuse_combination, // 13 /V /P /K
    refuse_combination, // 14 /V /P /S
    refuse_combination, // 15 /V /P /S /K
};

static int run_mode(const RunOptions &o)
{
    return o.view_recording * 8 + o.first_frame_only * 4 + o.save_recording * 2 + o.step_mode;
}

Outcome run_command(Run &run, int argc, const char *const *argv, bool (*open)(Run &))
{
    prepare_run_end(run);
    if (parse_command_line(run, argc, argv) && open(run)) {
        start_row_builder(run.synth);
        // The work done: a break that came meanwhile is still taken first.
        if (run_modes[run_mode(run.options)](run))
            static_cast<void>(end_run(run, RunEnd::completed));
    }
    return take_end(run);
}
