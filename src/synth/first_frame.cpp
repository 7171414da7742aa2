#include "synth/first_frame.h"

#include "base/line_reader.h"
#include "console/emit.h"
#include "synth/guide_row.h"
#include "synth/source_reader.h"
#include "synth/synthesis.h"

bool list_first_frame(Run &run)
{
    FrameStore &frames = run.frames;
    if (!next_image_line(run))
        return false;
    do {
        if (frames.row_count == 0) {
            build_guide_row(frames, run.line.text);
            emit("%s\n", current_row(frames, 0));
        }
        if (!compose_row(run))
            return false;
        emit("%s\n", current_row(frames, frames.row_count + 1));
        finish_row(frames, run.synth);
        if (!read_line(run))
            return false;
    } while (!run.source.at_end && !line_is_blank(run.line) && frames.row_count < max_image_rows);
    return true;
}
