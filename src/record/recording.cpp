#include "record/recording.h"

#include "base/messages.h"
#include "base/run_end.h"
#include "console/emit.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"
#include "record/recording_name.h"

static bool overwrite_agreed()
{
    for (;;) {
        int key = wait_key();
        if (key == enter_key || key == 'N' || key == 'n' || key == kana_n_key)
            return false;
        if (key == 'Y' || key == 'y' || key == kana_y_key)
            return true;
        // Any other key is ignored.
    }
}

void open_recording(Run &run)
{
    switch (derive_recording_name(run.source_name, run.recording_name, sizeof run.recording_name)) {
    case RecordingName::derived:
        break;
    case RecordingName::source_is_recording:
        show_message(msg_recording_clash);
        show_message(msg_change_extension, run.source_name);
        end_run(run, RunEnd::refused);
    case RecordingName::too_long:
        show_message(msg_name_too_long);
        end_run(run, RunEnd::refused);
    }
    if (name_exists(run.recording_name)) {
        show_message(msg_recording_exists, run.recording_name);
        if (!overwrite_agreed())
            end_run(run, RunEnd::declined);
    }
    if (!create_recording(run.recording, run.recording_name)) {
        show_message(msg_recording_uncreatable, run.recording_name);
        end_run(run, RunEnd::refused);
    }
    record_into(&run.recording);
}
