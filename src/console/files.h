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
