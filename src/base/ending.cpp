#include "base/ending.h"

#include "messages/messages.h"
#include "messages/usage.h"
#include "console/emit.h"
#include "console/files.h"
#include "system/terminal.h"
#include "console/screen.h"
#include "system/text_mode.h"
#include "stereogram/drawn_bytes.h"

#include <cstring>

static void emit_literal(const char *text)
{
    emit_text(text, std::strlen(text));
}

void begin_screen()
{
    emit_literal(clear_screen);
    emit_literal(drawn_hide_cursor);
}

void restore_screen(int rows_below)
{
    // -1: the last row written was the frame's last, and its line feed went
    // one line too far.
    if (rows_below == -1)
        emit_literal(cursor_up);
    for (int i = 0; i < rows_below; ++i)
        emit_literal("\n");
    emit_literal(drawn_show_cursor);
    emit_literal("\n");
}

namespace {

enum class Restore { never, unless_listing, always };

struct Ending {
    Restore restore;                      // the screen, before anything is said
    void (*say)(const Run &, int column);  // the message of the end, if any
    bool aborted;                         // then "the run was stopped"
    bool usage;                           // then the usage text
    int status;
};

void say_bad_data(const Run &run, int column)
{
    show_message(msg_bad_depth_data, run.frames.frame_number + 1, run.frames.row_count + 1, column + 1);
}

void say_unreadable(const Run &run, int)
{
    show_message(msg_source_unreadable, run.source_name);
}

// In the order of RunEnd.
const Ending endings[] = {
    {Restore::never, nullptr, false, false, 0},                    // completed
    {Restore::always, nullptr, false, false, 0},                   // input_ended
    {Restore::unless_listing, say_bad_data, true, false, 1},       // data_error
    {Restore::unless_listing, say_unreadable, true, false, 1},     // read_error
    {Restore::never, nullptr, true, false, 1},                     // declined
    {Restore::never, nullptr, false, false, 1},                    // refused
    {Restore::never, nullptr, false, true, 1},                     // refused_with_usage
    {Restore::never, nullptr, false, false, 1},                    // screen_failed
};

// The recording ends with the text-mode end of the data. True when every
// byte of it reached the file and the file its name (or there is none).
bool close_recording()
{
    TextOutput *recording = attached_recording();
    if (!recording)
        return true;
    record_into(nullptr);
    put_byte(*recording, end_of_text);
    // One kept in memory has no file to put in place.
    return recording->target.write ? close_output(*recording) : finish_recording(*recording);
}

// A break keeps what was drawn so far, and the file ends with its mark; a
// reader of it that does not take the bytes soon gets no more.
Outcome end_by_break_taken(int signal_number)
{
    if (TextOutput *recording = attached_recording())
        begin_ending(*recording);
    close_recording();
    Outcome outcome;
    outcome.status = 128 + signal_number;
    outcome.break_signal = signal_number;
    return outcome;
}

// What failed, for a caller of the library: the end, on the input it met.
void note_failure(const Run &run, RunEnd end, int column, Failure &failure)
{
    failure.input = run.source_name;
    switch (end) {
    case RunEnd::completed:
    case RunEnd::input_ended:
        return;
    case RunEnd::data_error:
        failure.what = Failed::depth_data_bad;
        failure.numbers[0] = run.frames.frame_number + 1;
        failure.numbers[1] = run.frames.row_count + 1;
        failure.numbers[2] = column + 1;
        return;
    case RunEnd::read_error:
        failure.what = Failed::input_unreadable;
        return;
    case RunEnd::declined:
        failure.what = Failed::overwrite_declined;
        failure.input = run.recording_name;
        return;
    case RunEnd::refused:
        // The recording's name once it was derived, the source's before.
        failure.what = Failed::name_refused;
        if (run.recording_name[0] != '\0')
            failure.input = run.recording_name;
        return;
    case RunEnd::refused_with_usage:
        failure.what = Failed::command_line_refused;
        return;
    case RunEnd::screen_failed:
        failure.what = Failed::screen_unwritable;
        return;
    }
}

}  // namespace

void prepare_run_end(Run &run)
{
    run.end_met = EndMet();
    halt_drawing_on_screen_failure(true);
}

bool run_goes_on(Run &run)
{
    // end_run takes a break first, and ends by it.
    if (drawing_halted())
        return end_run(run, RunEnd::screen_failed);
    return true;
}

bool end_run(Run &run, RunEnd end, int column)
{
    EndMet &met = run.end_met;
    met.met = true;
    met.break_signal = take_pending_break();
    // A screen that failed before halted the drawing where the run met it:
    // the run ends as there.
    met.end = failure_halted_drawing() ? RunEnd::screen_failed : end;
    met.column = column;
    return false;
}

Outcome take_end(Run &run)
{
    const EndMet met = run.end_met;
    run.end_met = EndMet();
    if (met.break_signal)
        return end_by_break_taken(met.break_signal);
    const RunEnd end = met.met ? met.end : RunEnd::completed;
    // From here this end says what became of the screen.
    halt_drawing_on_screen_failure(false);
    const Ending &ending = endings[static_cast<int>(end)];
    if (ending.restore == Restore::always ||
        (ending.restore == Restore::unless_listing && !run.options.first_frame_only))
        restore_screen(run.rows_below);
    if (ending.say)
        ending.say(run, met.column);
    if (ending.aborted)
        show_message(msg_run_aborted);
    if (ending.usage)
        print_usage();
    Outcome outcome;
    note_failure(run, end, met.column, outcome.failure);
    int status = ending.status;
    if (!close_recording()) {
        show_message(msg_recording_write_failed, run.recording_name);
        if (!outcome.failure) {
            outcome.failure.what = Failed::output_unwritable;
            outcome.failure.input = run.recording_name;
        }
        status = 1;
    }
    close_input(run.source);
    flush_screen();
    // A closed pipe met by the last writes ends the run by its signal.
    if (int signal_number = take_pending_break())
        return end_by_break_taken(signal_number);
    if (screen_failed()) {
        show_error_message(msg_recording_write_failed, msg_standard_output);
        if (!outcome.failure)
            outcome.failure.what = Failed::screen_unwritable;
        status = 1;
    }
    outcome.status = status;
    return outcome;
}
