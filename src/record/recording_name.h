// The name of the recording: the part of the source name behind its last
// backslash, with the extension ".rds".
#pragma once

#include <cstddef>

enum class RecordingName {
    derived,
    source_is_recording,  // the last "." is followed by "rds", any case
    too_long,             // the name would not fit the buffer
};

// Where names are code page 932 (shift_jis), a double-byte character is
// passed over whole: its second byte is never a backslash, even where it is
// 0x5C. Elsewhere the scan goes byte by byte, and such a byte counts as one.
// Writes into name (size bytes, NUL included) only when it returns derived.
RecordingName derive_recording_name(const char *source_name, char *name, std::size_t size, bool shift_jis);
