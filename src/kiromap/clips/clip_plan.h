// The plan of the frames: the cut's moments, and how many frames they give
// where the clip tells its length or the cut its duration, so that a cut
// too long is refused before anything is decoded.
#pragma once

#include "kiromap/clips/clip_reading.h"
#include "kiromap/clips/video_reader.h"
#include "results/outcome.h"

namespace kiromap::clips {

// How many frames the cut gives, when the clip or the cut tells.
// video_too_long past the reading's max_frames.
Failed plan_moments(Reading &r, const VideoCut &cut);

}  // namespace kiromap::clips
