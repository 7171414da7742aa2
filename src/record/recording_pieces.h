// How a recording is taken apart to be played: the same for the screen (/V)
// and for anything made from a recording. Each piece is one read of a line
// (up to 126 characters, through a line feed) into the line buffer, shown up
// to its first NUL; a pause comes before every piece whose line feed stands
// where the frame marker's does, in the buffer as it stands: the buffer is
// never cleared, so a short piece leaves that byte as an earlier, longer one
// left it. A last piece without a line feed is shown as it stands; the read
// that finds the end of the data after a line feed shows nothing.
#pragma once

#include "base/line_buffer.h"
#include "system/text_input.h"

#include <cstddef>

struct PlaybackSteps {
    // Each returns whether the walk goes on piece by piece; false hands the
    // rest of the source over to the caller.
    bool (*pause)(void *context);
    bool (*show)(void *context, const char *text, std::size_t size);
};

enum class PlaybackEnd { data_ended, read_failed, handed_over };

PlaybackEnd walk_recording(TextInput &source, LineBuffer &line, const PlaybackSteps &steps, void *context);
