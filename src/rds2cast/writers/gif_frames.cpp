/*
 * Packs a picture's changed lines into one byte string and reads them back by offset.
 * keep_gif_frame appends a head, then each changed line with its cells, or adds the time to the
 * last head when nothing changed. A reader starts at offset 0 and calls read_gif_frame, then
 * read_gif_line as many times as the head's lines says, since each call moves the offset on to the
 * next record.
 */
#include "rds2cast/writers/gif_frames.h"

#include <cstring>

namespace rds2cast {

namespace {

struct FrameHead {
    long long hold;
    std::uint32_t lines;
    std::uint32_t unused;
};
struct LineHead {
    std::int32_t line;
    std::uint32_t size;
};

template <typename T>
void append_bytes(std::string &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
T read_bytes(const std::string &in, std::size_t at)
{
    // Copied out, as a head may lie unaligned: after a first frame of one line of 3 cells the next
    // is at 16 + 8 + 12 = 36, no multiple of 8.
    T value;
    std::memcpy(&value, in.data() + at, sizeof value);
    return value;
}

}  // namespace

void give_gif_frames_room(GifFrames &gif, std::size_t room)
{
    gif.kept.reserve(room);
}

void keep_gif_frame(GifFrames &gif, Picture &picture, long long hold)
{
    const PictureLines changed = take_changed_lines(picture);
    // The first frame is stored even with no line changed: there is no head yet to lengthen.
    if (changed.none() && gif.frame_count > 0) {
        FrameHead head = read_bytes<FrameHead>(gif.kept, gif.last_frame);
        head.hold += hold;
        std::memcpy(&gif.kept[gif.last_frame], &head, sizeof head);
        return;
    }
    gif.last_frame = gif.kept.size();
    ++gif.frame_count;
    append_bytes(gif.kept, FrameHead{hold, static_cast<std::uint32_t>(changed.count()), 0});
    for (int line = 0; line < max_picture_lines; ++line) {
        if (!changed.test(static_cast<std::size_t>(line)))
            continue;
        const PictureLine cells = picture_cells(picture, line);
        append_bytes(gif.kept, LineHead{line, static_cast<std::uint32_t>(cells.size)});
        gif.kept.append(reinterpret_cast<const char *>(cells.cells), cells.size * sizeof(char32_t));
    }
}

std::size_t gif_frames_size(const GifFrames &gif)
{
    return gif.kept.size();
}

KeptFrame read_gif_frame(const GifFrames &gif, std::size_t &at)
{
    const FrameHead head = read_bytes<FrameHead>(gif.kept, at);
    at += sizeof head;
    return {head.hold, head.lines};
}

KeptLine read_gif_line(const GifFrames &gif, std::size_t &at)
{
    const LineHead head = read_bytes<LineHead>(gif.kept, at);
    at += sizeof head;
    // The cells stay in kept; the line carries only their offset.
    const KeptLine line{head.line, head.size, at};
    at += head.size * sizeof(char32_t);
    return line;
}

char32_t kept_cell(const GifFrames &gif, const KeptLine &line, int column)
{
    if (column < 0 || static_cast<std::uint32_t>(column) >= line.size)
        return U' ';
    return read_bytes<char32_t>(gif.kept, line.cells_at + static_cast<std::size_t>(column) * sizeof(char32_t));
}

}  // namespace rds2cast
