#include "console/files.h"

#include "console/console.h"
#include "system/terminal.h"
#include "system/system.h"

void set_file_trap(const FileTrap *trap)
{
    console.file_trap = trap;
}

SourceOpen open_source(TextInput &source, const char *name)
{
    const FileTrap *file_trap = console.file_trap;
    int fd;
    // A stop (Ctrl-Z) while the open waited is served, and the open tried
    // again; a break is told.
    while ((fd = file_trap ? file_trap->open_for_reading(name) : open_for_reading(name)) == open_interrupted) {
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
    return console.file_trap ? console.file_trap->look(name) : look_at_name(name);
}

bool names_source(const TextInput &source, const char *name)
{
    return console.file_trap ? console.file_trap->is_source(name) : same_file(source.fd, name);
}

RecordingCreation create_recording(TextOutput &recording, const char *name, bool in_place, const TextInput *source)
{
    const FileTrap *file_trap = console.file_trap;
    const bool beside = !in_place && !file_trap;
    int fd;
    while ((fd = file_trap ? file_trap->create(name) : beside ? create_beside(name) : create_file(name)) ==
           open_interrupted) {
        if (break_came())
            return RecordingCreation::interrupted;
    }
    if (fd < 0)
        return RecordingCreation::failed;
    // What a link leads to is opened without emptying it, and emptied only
    // once it is known not to be the source: the link may have been turned
    // to the source since the name was looked at.
    if (!beside) {
        if (source && (file_trap ? file_trap->is_source(name) : same_open_file(source->fd, fd))) {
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
    const NameKind kind = look_at_name(name);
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
