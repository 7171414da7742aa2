#include "kiromap/picture_reader.h"

#include "base/limits.h"

PictureRead read_picture_frames(const Bytes &bytes, PictureSize wanted, Budget &budget, const PictureFrameSink &sink)
{
    PictureRead read;
    if (bytes.empty()) {
        read.fault = Fault::picture_empty;
        return read;
    }
    read.format = format_of_picture(bytes);
    if (read.format == PictureFormat::unknown) {
        read.fault = Fault::picture_unknown;
        return read;
    }
    if (!format_read_here(read.format)) {
        read.fault = Fault::format_not_read;
        return read;
    }
    const DecodeJob job{bytes, wanted, budget, sink};
    decode_picture(read.format, job, read);
    return read;
}

Grid nearness_of(const PictureFrame &frame, bool inverted)
{
    Grid nearness(frame.width, frame.height, 0);
    for (std::size_t i = 0; i < nearness.cells.size(); ++i) {
        const int bright = inverted ? 255 - frame.grey[i] : frame.grey[i];
        nearness.cells[i] = static_cast<unsigned char>((bright * frame.alpha[i] + 127) / 255);
    }
    return nearness;
}

PictureRead read_picture(const Bytes &bytes, bool inverted, Budget &budget, const FrameSink &sink)
{
    // The largest map, a row two pixels tall.
    const PictureSize largest_map{max_row_digits, 2 * max_image_rows};
    return read_picture_frames(bytes, largest_map, budget,
                               [&](const PictureFrame &frame) { return sink(nearness_of(frame, inverted)); });
}
