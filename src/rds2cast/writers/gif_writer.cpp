#include "rds2cast/writers/gif.h"

namespace rds2cast {

GifWriter::GifWriter(const GifLook &asked, std::size_t limit) : look(asked), bound(limit)
{
    give_gif_frames_room(frames, limit + step_room);
}

void GifWriter::take_sent(const char *, std::size_t)
{
    // What is sent is all on the picture, which the frames show.
}

void GifWriter::take_frame(Picture &picture, long long, long long duration)
{
    if (duration > 0)
        keep_gif_frame(frames, picture, duration);
}

std::size_t GifWriter::size_at_least() const
{
    return gif_frames_size(frames);
}

Failure GifWriter::finish(Picture &picture, long long, long long duration, std::string &out)
{
    keep_gif_frame(frames, picture, duration);
    // The frames are held while the GIF is drawn: both are within the bound.
    if (size_at_least() > bound)
        return failure_of(Failed::output_too_large);
    return make_gif(frames, picture, look, bound - size_at_least(), out);
}

}  // namespace rds2cast
