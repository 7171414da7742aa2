#include "anim/animation.h"

#include "anim/presenter.h"
#include "base/line_reader.h"
#include "synth/guide_row.h"
#include "synth/source_reader.h"
#include "synth/synthesis.h"

void animate_frames(Run &run)
{
    FrameStore &frames = run.frames;
    next_image_line(run);
    for (;;) {
        if (frames.row_count == 0)
            build_guide_row(frames, line_text(run));
        compose_row(run);
        finish_row(frames, run.synth);
        read_row_line(run);
        if (run.source.at_end) {
            present_frame(run);
            return;
        }
        if (line_text(run)[0] == '\n') {
            present_frame(run);
            next_image_line(run);
        } else if (frames.row_count == max_image_rows) {
            // The block's rows past the 39th are skipped, by reads that go
            // on from the line buffer.
            keep_line(run);
            present_frame(run);
            skip_rest_of_block(run);
            next_image_line(run);
        }
    }
}
