#include "record/playback.h"

#include "base/frame_pause.h"
#include "base/line_reader.h"
#include "base/ending.h"
#include "console/screen.h"
#include "system/text_mode.h"
#include "kernels/written_lines.h"
#include "record/recording_pieces.h"

#include <cstring>


// Once no pause can come any more (no /K, no delay, the first key taken),
// playback only copies text to the screen. To a file or a pipe the lines
// that text mode gives back as they are go from the source's buffer to the
// screen untouched, a block at a time; anything else goes a piece at a time
// as playback reads it, with the same bytes shown: the piece the data ends
// in as it stands, up to its first NUL.
static bool play_rest_without_pauses(Run &run)
{
    TextInput &source = run.source;
    const bool as_written = !screen_is_a_terminal();
    for (;;) {
        // Between the pieces: a break ends the run here.
        if (!run_goes_on(run))
            return false;
        if (as_written && fill_ahead(source)) {
            const std::size_t n = lines_as_written(bytes_ahead(source), plain_bytes_ahead(source));
            if (n > 0) {
                show_written_text(reinterpret_cast<const char *>(bytes_ahead(source)), n);
                pass_bytes(source, n);
                continue;
            }
        }
        const long stored = read_line_into(source, run.line);
        if (stored < 0)
            return end_run(run, RunEnd::read_error);
        if (stored > 0)
            show_text(run.line.text, std::strlen(run.line.text));
        if (source.at_end)
            return true;
    }
}

// A pause where playback finds a frame marker: the first waits for a key;
// later ones wait for one while stepping (/K), otherwise for the speed's
// delay. A pause that ends the run hands the rest over, to be left.
static bool pause_at_marker(void *context)
{
    Run &run = *static_cast<Run *>(context);
    const bool key_wanted = run.options.step_mode || !run.paused_once;
    if (!pause_between_frames(run, key_wanted, run.options.view_delay * milliseconds_per_delay_step))
        return false;
    run.paused_once = run.paused_once || key_wanted;
    return true;
}

static bool show_piece(void *context, const char *text, std::size_t size)
{
    Run &run = *static_cast<Run *>(context);
    show_text(text, size);
    if (!run_goes_on(run))
        return false;
    // Once no pause can come any more, the rest goes a block at a time.
    return !(run.paused_once && !run.options.step_mode && run.options.view_delay == 0);
}

bool play_recording(Run &run)
{
    run.paused_once = false;
    switch (walk_recording(run.source, run.line, {pause_at_marker, show_piece}, &run)) {
    case PlaybackEnd::data_ended:
        return true;
    case PlaybackEnd::read_failed:
        return end_run(run, RunEnd::read_error);
    case PlaybackEnd::handed_over:
        return !run.end_met.met && play_rest_without_pauses(run);
    }
    return true;
}
