#include "record/recording.h"

#include "console/emit.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/run_exit.h"
#include "console/screen.h"
#include "record/recording_name.h"
#include "run/messages.h"

// The N and Y keys of a Japanese keyboard in kana mode (JIS X 0201 katakana).
constexpr int kana_n = 0xD0;
constexpr int kana_y = 0xDD;
constexpr int enter = 13;
constexpr unsigned char end_of_file_mark = 0x1A;

static bool overwrite_agreed()
{
    for (;;) {
        int key = wait_key();
        if (key == enter || key == 'N' || key == 'n' || key == kana_n)
            return false;
        if (key == 'Y' || key == 'y' || key == kana_y)
            return true;
        // Any other key is ignored.
    }
}

// A break ends the recording as a normal end does, so that what was drawn
// so far is kept and the file ends with its mark.
static void end_recording_on_break()
{
    TextOutput *recording = attached_recording();
    if (!recording)
        return;
    record_into(nullptr);
    put_byte(*recording, end_of_file_mark);
    close_output(*recording);
}

void open_recording(Run &run)
{
    switch (derive_recording_name(run.source_name, run.recording_name, sizeof run.recording_name)) {
    case RecordingName::derived:
        break;
    case RecordingName::source_is_recording:
        show_message(msg_recording_clash);
        show_message(msg_change_extension, run.source_name);
        end_run(1);
    case RecordingName::too_long:
        show_message(msg_name_too_long);
        end_run(1);
    }
    if (name_exists(run.recording_name)) {
        show_message(msg_recording_exists, run.recording_name);
        if (!overwrite_agreed()) {
            show_message(msg_run_aborted);
            end_run(1);
        }
    }
    if (!create_recording(run.recording, run.recording_name)) {
        show_message(msg_recording_uncreatable, run.recording_name);
        end_run(1);
    }
    record_into(&run.recording);
    on_break(end_recording_on_break);
}

void close_recording(Run &run)
{
    if (attached_recording() != &run.recording)
        return;
    record_into(nullptr);
    on_break(nullptr);
    put_byte(run.recording, end_of_file_mark);
    if (!close_output(run.recording)) {
        show_message(msg_recording_write_failed, run.recording_name);
        end_run(1);
    }
}
