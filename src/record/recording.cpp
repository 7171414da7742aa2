#include "record/recording.h"

#include "messages/messages.h"
#include "base/ending.h"
#include "console/emit.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "text/keys.h"
#include "console/screen.h"
#include "record/recording_name.h"
#include "system/terminal.h"

static bool overwrite_agreed(Run &run)
{
    show_message(msg_recording_exists, run.recording_name);
    for (;;) {
        int key = wait_key();
        if (key == no_key_run_halted && !run_goes_on(run))
            return false;
        if (key == enter_key || key == 'N' || key == 'n' || key == kana_n_key)
            return end_run(run, RunEnd::declined);
        if (key == 'Y' || key == 'y' || key == kana_y_key)
            return true;
        // Any other key is ignored.
    }
}

static bool source_left_alone(Run &run)
{
    if (!names_source(run.source, run.recording_name))
        return true;
    show_message(msg_recording_clash);
    return end_run(run, RunEnd::refused);
}

// Only a name with a byte from 0x81 up can read otherwise in code page 932:
// the locale is looked at for such a name alone.
static bool names_read_in_shift_jis(const char *name)
{
    for (const char *c = name; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x81)
            return names_in_shift_jis();
    }
    return false;
}

bool open_recording(Run &run)
{
    switch (derive_recording_name(run.source_name, run.recording_name, sizeof run.recording_name,
                                  names_read_in_shift_jis(run.source_name))) {
    case RecordingName::derived:
        break;
    case RecordingName::source_is_recording:
        show_message(msg_recording_clash);
        show_message(msg_change_extension, run.source_name);
        return end_run(run, RunEnd::refused);
    case RecordingName::too_long:
        show_message(msg_name_too_long);
        return end_run(run, RunEnd::refused);
    }
    if (run.recording_target.write) {
        attach_output_to(run.recording, run.recording_target);
        record_into(&run.recording);
        return true;
    }
    // A link to the source, or the source under another name: writing the
    // recording would destroy the depth map it is read from.
    if (!source_left_alone(run))
        return false;
    const NameKind kind = look_at_recording_name(run.recording_name);
    // A FIFO would swallow the recording or hold the run, a directory or a
    // device could not take its place: only a file is a recording.
    if (kind == NameKind::other) {
        show_message(msg_recording_not_a_file, run.recording_name);
        return end_run(run, RunEnd::refused);
    }
    if (kind != NameKind::none && !overwrite_agreed(run))
        return false;
    // A link is written through, into whatever the user made it point at
    // (the null device, to throw the recording away). Otherwise the file
    // there gives way only to a whole recording: a full disk keeps it, and
    // of two runs on the name the one that ends last leaves its own.
    RecordingCreation creation = create_recording(run.recording, run.recording_name, kind == NameKind::link, &run.source);
    if (creation == RecordingCreation::interrupted && !run_goes_on(run))
        return false;
    if (creation == RecordingCreation::is_source) {
        show_message(msg_recording_clash);
        return end_run(run, RunEnd::refused);
    }
    if (creation != RecordingCreation::created) {
        show_message(msg_recording_uncreatable, run.recording_name);
        return end_run(run, RunEnd::refused);
    }
    record_into(&run.recording);
    return true;
}
