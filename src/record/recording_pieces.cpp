#include "record/recording_pieces.h"

#include "stereogram/drawn_bytes.h"
#include "base/line_reader.h"

#include <cstring>

PlaybackEnd walk_recording(TextInput &source, LineBuffer &line, const PlaybackSteps &steps, void *context)
{
    for (;;) {
        long stored = read_line_into(source, line);
        if (stored < 0)
            return PlaybackEnd::read_failed;
        if (line.text[frame_marker_line_feed] == '\n' && !steps.pause(context))
            return PlaybackEnd::handed_over;
        // The last piece, without a line feed, is shown as it stands.
        if (source.at_end) {
            if (stored > 0)
                steps.show(context, line.text, std::strlen(line.text));
            return PlaybackEnd::data_ended;
        }
        if (!steps.show(context, line.text, std::strlen(line.text)))
            return PlaybackEnd::handed_over;
    }
}
