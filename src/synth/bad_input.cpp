#include "synth/bad_input.h"

#include "console/run_exit.h"
#include "console/screen.h"
#include "record/recording.h"
#include "run/messages.h"
#include "run/screen_setup.h"

static void begin_stop(Run &run)
{
    if (!run.options.first_frame_only)
        restore_screen(run);
}

[[noreturn]] static void finish_stop(Run &run)
{
    show_message(msg_run_aborted);
    close_recording(run);
    end_run(1);
}

void stop_on_data_error(Run &run, int col)
{
    begin_stop(run);
    show_message(msg_bad_depth_data, run.frames.frame_number + 1, run.frames.row_count + 1, col + 1);
    finish_stop(run);
}

void stop_on_read_error(Run &run)
{
    begin_stop(run);
    show_message(msg_source_unreadable, run.source_name);
    finish_stop(run);
}
