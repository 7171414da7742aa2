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

// The input a failure names for a caller of the library.
enum class Named {
    source,
    recording,
    recording_once_named,  // the recording's name once it was derived, the source's before
};

struct Ending {
    Restore restore;  // the screen, before anything is said
    void (*say)(const Run &, const Failure &);  // the message of the end, if any
    bool aborted;  // then "the run was stopped"
    bool usage;    // then the usage text
    int status;
    Failed failed;  // what a caller of the library is told failed
    Named named;
};

int number(const Failure &failure, int i)
{
    return static_cast<int>(failure.numbers[i]);
}

void say_bad_data(const Run &, const Failure &failure)
{
    show_message(msg_bad_depth_data, number(failure, 0), number(failure, 1), number(failure, 2));
}

void say_unreadable(const Run &run, const Failure &)
{
    show_message(msg_source_unreadable, run.source_name);
}

// In the order of RunEnd.
const Ending endings[] = {
    {Restore::never, nullptr, false, false, 0, Failed::nothing, Named::source},  // completed
    {Restore::always, nullptr, false, false, 0, Failed::nothing, Named::source},  // input_ended
    {Restore::unless_listing, say_bad_data, true, false, 1, Failed::depth_data_bad, Named::source},  // data_error
    {Restore::unless_listing, say_unreadable, true, false, 1, Failed::input_unreadable, Named::source},  // read_error
    {Restore::never, nullptr, true, false, 1, Failed::overwrite_declined, Named::recording},  // declined
    {Restore::never, nullptr, false, false, 1, Failed::name_refused, Named::recording_once_named},  // refused
    {Restore::never, nullptr, false, true, 1, Failed::command_line_refused, Named::source},  // refused_with_usage
    {Restore::never, nullptr, false, false, 1, Failed::screen_unwritable, Named::source},  // screen_failed
};

// What failed, on the input it met; for a bad character, the frame, the row
// and the column it stands at, from 1.
Failure failure_of(const Run &run, const Ending &ending, int column)
{
    Failure failure;
    failure.what = ending.failed;
    const bool recording_named =
        ending.named == Named::recording || (ending.named == Named::recording_once_named && run.recording_name[0]);
    failure.input = recording_named ? run.recording_name : run.source_name;
    if (failure.what == Failed::depth_data_bad) {
        failure.numbers[0] = run.frames.frame_number + 1;
        failure.numbers[1] = run.frames.row_count + 1;
        failure.numbers[2] = column + 1;
    }
    return failure;
}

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
    Outcome outcome;
    outcome.failure = failure_of(run, ending, met.column);
    if (ending.say)
        ending.say(run, outcome.failure);
    if (ending.aborted)
        show_message(msg_run_aborted);
    if (ending.usage)
        print_usage();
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
