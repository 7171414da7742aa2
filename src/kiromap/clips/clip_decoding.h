// Decoding the clip's stream: packets sent to libavcodec and its pictures
// received, the decoder opened again with fewer threads for a picture it
// refused, and the pictures bounded by the time they cover.
#pragma once

#include "kiromap/clips/clip_reading.h"
#include "results/outcome.h"

namespace kiromap::clips {

// The decoder of the clip's stream (opened again, for a picture size met
// midway), with threads for pictures of this size.
Failed open_decoder(Reading &r, int width, int height);

// The clip decoded to its last frame, or to the first failure.
Failed decode_clip(Reading &r);

}  // namespace kiromap::clips
