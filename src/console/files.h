// The files of a run: the source to read and the recording to create, by
// way of the run's files (console/seams.h).
#pragma once

#include "system/system.h"
#include "system/text_input.h"
#include "system/text_output.h"

// interrupted: a break came while the open waited (the run ends by it).
enum class SourceOpen { opened, missing, unreadable, interrupted };

// Opens the named file for reading, exactly as named. A directory opens on
// some systems but cannot be read as data, and a file that may not be read
// is there all the same: both are reported as unreadable.
SourceOpen open_source(TextInput &source, const char *name);
// What stands under the name, a link not followed (system/system.h).
NameKind look_at_recording_name(const char *name);
// Whether the name, its links followed, is the source itself.
bool names_source(const TextInput &source, const char *name);

// is_source: what the name led to when it was opened is the source after
// all (the name was changed since it was looked at); it is left as it was.
// A creation given no source makes no such check.
enum class RecordingCreation { created, failed, interrupted, is_source };
// Creates the recording for reading and writing. In place: through the link
// that stands under the name, into what it leads to, truncated, as the user
// made it point. Otherwise beside the name, to take its place once whole
// (finish_recording); what stands there now stays until then.
RecordingCreation create_recording(TextOutput &recording, const char *name, bool in_place, const TextInput *source);
// Ends the recording's file: a recording made beside takes the name when
// every byte of it was kept, and is removed otherwise. Whether the recording
// is at its name whole.
bool finish_recording(TextOutput &recording);

enum class OutputCreation { created, not_a_file, failed };
// A companion's output file, named on its command line (-o): made as a
// recording is. A link is written through, into what it leads to; anything
// but a file at the name (a directory, a FIFO, a device) is refused, as it
// could not take the file's place; otherwise the file is made beside the
// name and takes it once whole (finish_output_file). From here on a break
// or a fault removes the file made beside, and so does every end of the
// run before it is in place (console/process_end.h: abandon_output_file).
OutputCreation create_output_file(TextOutput &out, const char *name);
// As finish_recording: whether the file is at its name whole.
bool finish_output_file(TextOutput &out);
// Closes an output file not yet at its name and removes the file made
// beside; nothing when there is none.
void abandon_output_file();
