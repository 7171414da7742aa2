#include "record/recording_name.h"

#include "text/terminal_encoding.h"

#include <cstring>

static bool is_letter(char c, char lower)
{
    return c == lower || c == lower - 'a' + 'A';
}

RecordingName derive_recording_name(const char *source_name, char *name, std::size_t size, bool shift_jis)
{
    std::size_t base = 0;   // just after the last backslash
    const char *dot = nullptr;
    const char *slash = nullptr;
    std::size_t length = 0;
    for (; source_name[length] != '\0'; ++length) {
        // No "." or "/" is a trail byte: only the backslash needs passing over.
        if (shift_jis && is_shift_jis_lead(static_cast<unsigned char>(source_name[length])) &&
            is_shift_jis_trail(static_cast<unsigned char>(source_name[length + 1]))) {
            ++length;
            continue;
        }
        if (source_name[length] == '\\')
            base = length + 1;
        if (source_name[length] == '.')
            dot = source_name + length;
        if (source_name[length] == '/')
            slash = source_name + length;
    }
    // The last "." counts wherever it stands, in a directory part too. Only
    // three characters are compared, so ".rdsx" is refused as well.
    if (dot && is_letter(dot[1], 'r') && is_letter(dot[2], 'd') && is_letter(dot[3], 's'))
        return RecordingName::source_is_recording;
    const char *stem = source_name + base;
    std::size_t stem_length;
    const char *extension;
    // A "." before the last "/" or the last backslash is in a directory's
    // name ("./pic", "maps.d/pic"): the name has no extension.
    if (dot && dot >= stem && (!slash || dot > slash)) {
        stem_length = static_cast<std::size_t>(dot - stem) + 1;  // the "." kept
        extension = "rds";
    } else {
        // No ".", or one only in a directory's name: the whole name from
        // the last backslash on.
        stem_length = length - base;
        extension = ".rds";
    }
    std::size_t extension_length = std::strlen(extension);
    if (stem_length + extension_length + 1 > size)
        return RecordingName::too_long;
    std::memcpy(name, stem, stem_length);
    std::memcpy(name + stem_length, extension, extension_length + 1);
    return RecordingName::derived;
}
