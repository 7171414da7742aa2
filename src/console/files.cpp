#include "console/files.h"

#include "console/console.h"
#include "console/seams.h"
#include "system/terminal.h"
#include "system/system.h"

SourceOpen open_source(TextInput &source, const char *name)
{
    int fd;
    // A stop (Ctrl-Z) while the open waited is served, and the open tried
    // again; a break is told.
    while ((fd = seams.files->open_for_reading(name)) == open_interrupted) {
        if (break_came())
            return SourceOpen::interrupted;
    }
    if (fd == name_denied)
        return SourceOpen::unreadable;
    if (fd < 0)
        return SourceOpen::missing;
    if (is_directory(fd)) {
        close_descriptor(fd);
        return SourceOpen::unreadable;
    }
    attach_input(source, fd);
    return SourceOpen::opened;
}

NameKind look_at_recording_name(const char *name)
{
    return seams.files->look(name);
}

bool names_source(const TextInput &source, const char *name)
{
    return seams.files->is_source(source.fd, name, -1);
}

RecordingCreation create_recording(TextOutput &recording, const char *name, bool in_place, const TextInput *source)
{
    Files::Made made{};
    while ((made = seams.files->create(name, in_place)).fd == open_interrupted) {
        if (break_came())
            return RecordingCreation::interrupted;
    }
    const int fd = made.fd;
    const bool beside = made.beside;
    if (fd < 0)
        return RecordingCreation::failed;
    // What a link leads to is opened without emptying it, and emptied only
    // once it is known not to be the source: the link may have been turned
    // to the source since the name was looked at.
    if (!beside) {
        if (source && seams.files->is_source(source->fd, name, fd)) {
            close_descriptor(fd);
            return RecordingCreation::is_source;
        }
        truncate_file(fd);
    }
    console.recording_beside = beside;
    attach_output(recording, fd);
    return RecordingCreation::created;
}

bool finish_recording(TextOutput &recording)
{
    flush_output(recording);
    const bool kept = !recording.failed && keep_written(recording.fd);
    const bool whole = close_output(recording) && kept;
    if (!console.recording_beside)
        return whole;
    console.recording_beside = false;
    if (!whole) {
        remove_beside();
        return false;
    }
    return put_beside_in_place();
}

OutputCreation create_output_file(TextOutput &out, const char *name)
{
    const NameKind kind = seams.files->look(name);
    if (kind == NameKind::other)
        return OutputCreation::not_a_file;
    remove_beside_at_break();
    if (create_recording(out, name, kind == NameKind::link, nullptr) != RecordingCreation::created)
        return OutputCreation::failed;
    console.output_file = &out;
    return OutputCreation::created;
}

bool finish_output_file(TextOutput &out)
{
    console.output_file = nullptr;
    return finish_recording(out);
}

void abandon_output_file()
{
    TextOutput *out = console.output_file;
    console.output_file = nullptr;
    // Closed first, unwritten: on Windows a file still open is removed only
    // once its last handle goes, which may come after the process has.
    if (out && out->fd >= 0) {
        close_descriptor(out->fd);
        out->fd = -1;
    }
    remove_beside();
}
