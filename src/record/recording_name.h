// The name of the recording: the part of the source name behind its last
// backslash, with the extension ".rds".
#pragma once

#include <cstddef>

enum class RecordingName {
    derived,
    source_is_recording,  // the last "." is followed by "rds", any case
    too_long,             // the name would not fit the buffer
};

// Scans byte by byte, so the second byte of a double-byte character that
// equals 0x5C counts as a backslash. Writes into name (size bytes, NUL
// included) only when it returns derived.
RecordingName derive_recording_name(const char *source_name, char *name, std::size_t size);
