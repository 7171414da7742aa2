// The files of a run: the source to read and the recording to create.
#pragma once

#include "console/text_input.h"
#include "console/text_output.h"

enum class SourceOpen { opened, missing, unreadable };

// Opens the named file for reading, exactly as named. A directory opens on
// some systems but cannot be read as data: it is reported as unreadable.
SourceOpen open_source(TextInput &source, const char *name);
// Whether the name stands in its directory at all, readable or not, a
// dangling link included.
bool name_exists(const char *name);
// Creates or truncates the file for reading and writing.
bool create_recording(TextOutput &recording, const char *name);

// A harness (a fuzzer) may keep a run away from the file system: each call
// of the trap stands in for the one system call that reaches a directory by
// name, and everything after it (the directory check, the streams) runs as
// usual on the descriptor given. The run owns and closes that descriptor.
struct FileTrap {
    int (*open_for_reading)(const char *name);  // a descriptor, or -1: missing
    bool (*exists)(const char *name);
    int (*create)(const char *name);  // a descriptor, or -1: cannot be created
};
void set_file_trap(const FileTrap *trap);  // nullptr: the file system again
