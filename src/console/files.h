// The files of a run: the source to read and the recording to create.
#pragma once

#include "system/text_input.h"
#include "system/text_output.h"

// interrupted: a break came while the open waited (the run ends by it).
enum class SourceOpen { opened, missing, unreadable, interrupted };

// Opens the named file for reading, exactly as named. A directory opens on
// some systems but cannot be read as data, and a file that may not be read
// is there all the same: both are reported as unreadable.
SourceOpen open_source(TextInput &source, const char *name);
// Whether the name stands in its directory at all, readable or not, a
// dangling link included.
bool name_exists(const char *name);
// Whether the name, its links followed, is the source itself.
bool names_source(const TextInput &source, const char *name);

enum class RecordingCreation { created, taken, failed, interrupted };
// Creates the recording for reading and writing: as a new file when
// exclusive (taken when a file appeared under the name meanwhile), or
// truncating the file there.
RecordingCreation create_recording(TextOutput &recording, const char *name, bool exclusive);

// A harness (a fuzzer) may keep a run away from the file system: each call
// of the trap stands in for the one system call that reaches a directory by
// name, and everything after it (the directory check, the streams) runs as
// usual on the descriptor given. The run owns and closes that descriptor.
struct FileTrap {
    int (*open_for_reading)(const char *name);  // a descriptor, or name_missing, name_denied
    bool (*exists)(const char *name);
    bool (*is_source)(const char *name);
    int (*create)(const char *name, bool exclusive);  // a descriptor, or name_missing, name_taken
};
void set_file_trap(const FileTrap *trap);  // nullptr: the file system again
