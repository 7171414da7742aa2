// The clip's container opened by libavformat on its own bytes alone, from
// a list of containers that hold their pictures themselves, and the stream
// to read chosen, checked and its decoder opened.
#pragma once

#include "kiromap/clips/clip_reading.h"
#include "kiromap/clips/video_reader.h"
#include "results/outcome.h"

struct AVInputFormat;

namespace kiromap::clips {

// Whether libavformat's format is one of the containers taken for a clip.
bool is_clip_format(const AVInputFormat *format);

// The clip opened from its start, its stream chosen and its decoder open.
Failed open_clip(Reading &r, const VideoSource &source);

}  // namespace kiromap::clips
