#include "anim/animation.h"

#include "anim/presenter.h"
#include "base/line_reader.h"
#include "synth/guide_row.h"
#include "synth/source_reader.h"
#include "synth/synthesis.h"

bool animate_frames(Run &run)
{
    FrameStore &frames = run.frames;
    if (!next_image_line(run))
        return false;
    for (;;) {
        if (frames.row_count == 0)
            build_guide_row(frames, line_text(run));
        if (!compose_row(run))
            return false;
        finish_row(frames, run.synth);
        if (!read_row_line(run))
            return false;
        if (run.source.at_end)
            return present_frame(run);
        if (line_text(run)[0] == '\n') {
            if (!present_frame(run) || !next_image_line(run))
                return false;
        } else if (frames.row_count == max_image_rows) {
            // The block's rows past the 39th are skipped, by reads that go
            // on from the line buffer.
            keep_line(run);
            if (!present_frame(run) || !skip_rest_of_block(run) || !next_image_line(run))
                return false;
        }
    }
}
