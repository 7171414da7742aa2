/*
 * Tells a picture's format from its bytes and hands it to that format's decoder, refusing early
 * what cannot be decoded.
 */
#include "kiromap/pictures/picture_reader.h"

#include "stereogram/limits.h"

namespace kiromap {

PictureRead read_picture(const Bytes &bytes, PictureSize wanted, Budget &budget, const PictureFrameSink &sink)
{
    PictureRead read;
    if (bytes.empty()) {
        read.failure.what = Failed::picture_empty;
        return read;
    }
    read.format = format_of_picture(bytes);
    if (read.format == PictureFormat::unknown) {
        read.failure.what = Failed::picture_unknown;
        return read;
    }
    // A known format's row may still hold a null decoder; read.format stays set, so the answer
    // tells which format was refused.
    if (!format_read_here(read.format)) {
        read.failure.what = Failed::format_not_read;
        return read;
    }
    const DecodeJob job{bytes, wanted, budget, sink};
    decode_picture(read.format, job, read);
    return read;
}

PictureSize frame_size_wanted()
{
    return {max_row_digits, 2 * max_image_rows};
}

}  // namespace kiromap
