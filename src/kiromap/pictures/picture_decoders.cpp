/*
 * Holds the steps the picture decoders share: a header's size goes through take_picture_size, a
 * finished frame through give_frame, which charges the budget before the sink has it, and
 * decode_picture finds the decoder in the format's row.
 */
#include "kiromap/pictures/picture_decoders.h"

namespace kiromap {

Failed take_picture_size(PictureRead &read, long long width, long long height, const Bounds &bounds)
{
    if (width <= 0 || height <= 0)
        return Failed::picture_corrupt;
    // The numbers a message shows: a header's own may pass an int.
    read.width = width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width);
    read.height = height > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(height);
    // Each side is held to the bound before the two are multiplied, so a header's huge numbers
    // never reach the product.
    if (width > bounds.picture_pixels || height > bounds.picture_pixels || width * height > bounds.picture_pixels)
        return Failed::picture_too_large;
    return Failed::nothing;
}

Failed give_frame(const DecodeJob &job, const PictureFrame &frame, long long source_pixels)
{
    // The blocks it stands for are the sink's to take.
    Failed taken = take_pixels(job.budget, source_pixels);
    if (taken != Failed::nothing)
        return taken;
    return job.sink(frame);
}

Failed give_frame(const DecodeJob &job, FrameBuilder &builder, const PictureRead &read)
{
    // A row count other than the source's height means the picture did not come whole; nothing is
    // charged or given then.
    if (builder.rows_taken != builder.source_height)
        return Failed::picture_corrupt;
    return give_frame(job, built_frame(builder), static_cast<long long>(read.width) * read.height);
}

long long gif_frame_cost(long long canvas_pixels, long long width, long long height, bool still,
                         const Bounds &bounds)
{
    const long long own = width * height;
    if (own > (still ? bounds.picture_pixels : bounds.frame_pixels))
        return -1;
    // On a 10 by 10 canvas a 5 by 5 frame costs 100, a 20 by 30 one 600.
    return own > canvas_pixels ? own : canvas_pixels;
}

void decode_picture(PictureFormat format, const DecodeJob &job, PictureRead &read)
{
    const PictureFormatRow *row = picture_format_row(format);
    if (row && row->decode)
        row->decode(format, job, read);
    else
        read.failure.what = Failed::format_not_read;
}

}  // namespace kiromap
