// The pictures decoded, taken at the cut's moments: each moment shows the
// picture held at its time, brought to the map's size in grey by
// libswscale, and the frames go to the caller as they come.
#pragma once

#include "kiromap/clips/clip_reading.h"
#include "results/outcome.h"

namespace kiromap::clips {

// The frames whose moments come before `until` show the held picture.
Failed give_frames_before(Reading &r, long long until);

// A picture decoded: the moments before it show the one held so far (or
// this one, when it is the first), then it is held.
// A corrupt picture is skipped and counted; one that grew past the largest
// side is video_too_large.
Failed take_picture(Reading &r);

}  // namespace kiromap::clips
