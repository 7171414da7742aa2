// The decoders behind read_picture_frames, one a format, each the library
// that the build has for it (doc/kiromap.md says which serves which, and why).
// Each reads the header first and answers picture_too_large, before
// anything is decoded, for a picture past the bounds' picture_pixels.
#pragma once

#include "kiromap/input/budget.h"
#include "kiromap/input/input.h"
#include "kiromap/pictures/picture_format.h"
#include "kiromap/pictures/picture_frame.h"
#include "results/outcome.h"

struct AVCodec;

namespace kiromap {

struct PictureRead {
    Failure failure;  // what stopped the reading, with the library's own words where it gave some
    int width = 0;    // the picture's size, once its header was read
    int height = 0;
    PictureFormat format = PictureFormat::unknown;
};

struct DecodeJob {
    const Bytes &bytes;
    PictureSize wanted;  // the smallest frame the map can use
    Budget &budget;
    const PictureFrameSink &sink;
};

// The picture's size taken as read: picture_corrupt for an empty one,
// picture_too_large past the bound, none otherwise.
Failed take_picture_size(PictureRead &read, long long width, long long height, const Bounds &bounds);

// A frame taken from the budget, by the pixels of the picture it stands
// for, and given to the sink. A frame built from a still picture stands for
// the picture read, whatever size its decoder brought it down to.
Failed give_frame(const DecodeJob &job, const PictureFrame &frame, long long source_pixels);
Failed give_frame(const DecodeJob &job, FrameBuilder &builder, const PictureRead &read);

// The pixels a GIF's frame costs: its whole rectangle is decoded, whatever
// part of it lies on the canvas, so a rectangle larger than the canvas
// costs its own size. Negative when the rectangle alone passes the bound
// on a frame (an animation's, or a still's when it is the GIF's one frame):
// it is refused before its data is decoded.
long long gif_frame_cost(long long canvas_pixels, long long width, long long height, bool still,
                         const Bounds &bounds);

// The build's decoder of a format it reads (its row's); format_not_read for
// another.
void decode_picture(PictureFormat format, const DecodeJob &job, PictureRead &read);

// One decoder a format; in the Linux build each has its library, in the
// Windows build the Windows Imaging Component reads them all.
void decode_with_wic(PictureFormat format, const DecodeJob &job, PictureRead &read);
void decode_png(const DecodeJob &job, PictureRead &read);
void decode_jpeg(const DecodeJob &job, PictureRead &read);
void decode_gif(const DecodeJob &job, PictureRead &read);
void decode_webp(const DecodeJob &job, PictureRead &read);
void decode_tiff(const DecodeJob &job, PictureRead &read);
// A libavcodec may be built without a decoder: the decoder is found by its
// codec's id through find, libavcodec's own lookup unless a test gives one.
using FindDecoder = const AVCodec *(*)(int codec_id);
void decode_netpbm_or_bmp(PictureFormat format, const DecodeJob &job, PictureRead &read, FindDecoder find = nullptr);

}  // namespace kiromap
