// GIF through giflib, a record at a time (never the whole file's frames at
// once), and put together here: each frame is drawn onto the canvas where
// its own rectangle says, its transparent pixels leaving what is there;
// then its disposal clears the rectangle to transparency (2) or puts back
// what lay under it (3) before the next. The canvas starts transparent.
// The canvas and what lay under a frame are held as grey and opacity: at
// most two bytes a pixel each, within the bounds' frame_pixels. A GIF of
// one picture is a still: held to the bound on a still picture, it is not
// put on a canvas but built a row at a time, as the other formats' are.
#include "kiromap/pictures/picture_decoders.h"

#include "kiromap/gif/gif_codes.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kiromap {

namespace {

struct GifSource {
    const Bytes *bytes;
    std::size_t position;
    bool cut_short;
};

int read_gif_bytes(GifFileType *gif, GifByteType *data, int size)
{
    GifSource &s = *static_cast<GifSource *>(gif->UserData);
    std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0;
    const std::size_t left = s.bytes->size() - s.position;
    if (wanted > left) {
        s.cut_short = true;
        wanted = left;
    }
    std::memcpy(data, s.bytes->data() + s.position, wanted);
    s.position += wanted;
    return static_cast<int>(wanted);
}

struct CloseGif {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The part of a frame's rectangle that lies on the canvas.
Rectangle on_canvas(const GifImageDesc &d, const PictureFrame &canvas)
{
    Rectangle r;
    r.left = std::min(d.Left, canvas.width);
    r.top = std::min(d.Top, canvas.height);
    r.width = std::min(d.Width, canvas.width - r.left);
    r.height = std::min(d.Height, canvas.height - r.top);
    return r;
}

// The row of the frame that its n-th line of data is: an interlaced
// frame gives every eighth row from 0, then from 4, every fourth from 2,
// every second from 1.
int row_of_line(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows)
            return start[pass] + n * step[pass];
        n -= rows;
    }
    return height;  // past the frame: there is no such line
}

struct GifCanvas {
    PictureFrame canvas;  // of a still, only its size
    FrameBuilder still;
    std::vector<unsigned char> row_grey;  // a row of a still
    std::vector<unsigned char> row_chroma;
    std::vector<unsigned char> row_alpha;
    std::vector<GifPixelType> shown;  // an interlaced still's pixels on the canvas
    std::vector<unsigned char> under_grey;  // what lay under the frame
    std::vector<unsigned char> under_alpha;
    std::vector<GifPixelType> line;
    GraphicsControlBlock control{};
    bool have_control = false;
};

// The colours of the frame whose descriptor was just read.
struct FrameColours {
    const ColorMapObject *map = nullptr;  // its own table, or the GIF's
    int transparent = NO_TRANSPARENT_COLOR;

    // An index past the colour table is black, as a viewer shows it.
    GifColorType of(int index) const { return index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0}; }
};

// False for a frame with no colour table or a size below zero.
bool take_frame_colours(const GifFileType *gif, const GifCanvas &c, FrameColours &colours)
{
    const GifImageDesc &d = gif->Image;
    colours.map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    colours.transparent = c.have_control ? c.control.TransparentColor : NO_TRANSPARENT_COLOR;
    return colours.map && d.Width >= 0 && d.Height >= 0;
}

// The frame's lines of data, each given to take with the row of the
// rectangle r it is, those past r's rows read and passed over; false if
// the data is bad.
template <typename Take> bool read_frame_lines(GifFileType *gif, GifCanvas &c, const Rectangle &r, Take take)
{
    const GifImageDesc &d = gif->Image;
    c.line.resize(static_cast<std::size_t>(d.Width) + 1);
    for (int n = 0; n < d.Height; ++n) {
        if (DGifGetLine(gif, c.line.data(), d.Width) != GIF_OK)
            return false;
        const int y = row_of_line(n, d.Height, d.Interlace);
        if (y < r.height)
            take(y, c.line.data());
    }
    return true;
}

void copy_rectangle(const Rectangle &r, int width, const unsigned char *from, unsigned char *to, bool into_canvas)
{
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(r.top + y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(r.left + x);
            const std::size_t saved = static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) +
                                      static_cast<std::size_t>(x);
            if (into_canvas)
                to[at] = from[saved];
            else
                to[saved] = from[at];
        }
}

// Draws the frame whose descriptor was just read; false if its data is bad.
bool draw_frame(GifFileType *gif, GifCanvas &c)
{
    FrameColours colours;
    if (!take_frame_colours(gif, c, colours))
        return false;
    const Rectangle r = on_canvas(gif->Image, c.canvas);
    const int disposal = c.have_control ? c.control.DisposalMode : DISPOSAL_UNSPECIFIED;
    if (disposal == DISPOSE_PREVIOUS) {
        const std::size_t area = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
        c.under_grey.resize(area);
        c.under_alpha.resize(area);
        copy_rectangle(r, c.canvas.width, c.canvas.grey.data(), c.under_grey.data(), false);
        copy_rectangle(r, c.canvas.width, c.canvas.alpha.data(), c.under_alpha.data(), false);
    }
    return read_frame_lines(gif, c, r, [&](int y, const GifPixelType *line) {
        const std::size_t row = static_cast<std::size_t>(r.top + y) * static_cast<std::size_t>(c.canvas.width);
        for (int x = 0; x < r.width; ++x) {
            const int index = line[x];
            if (index == colours.transparent)
                continue;
            const std::size_t at = row + static_cast<std::size_t>(r.left + x);
            const GifColorType colour = colours.of(index);
            c.canvas.grey[at] = grey_of(colour.Red, colour.Green, colour.Blue);
            c.canvas.alpha[at] = 255;
        }
    });
}

// A row of a still into its builder: the frame's pixels of `line` (null:
// none) where its rectangle lies, transparency elsewhere.
void add_still_row(GifCanvas &c, const Rectangle &r, const GifPixelType *line, const FrameColours &colours)
{
    std::fill(c.row_grey.begin(), c.row_grey.end(), static_cast<unsigned char>(0));
    std::fill(c.row_alpha.begin(), c.row_alpha.end(), static_cast<unsigned char>(0));
    for (int x = 0; line && x < r.width; ++x) {
        const int index = line[x];
        if (index == colours.transparent)
            continue;
        const GifColorType colour = colours.of(index);
        const std::size_t at = static_cast<std::size_t>(r.left) + static_cast<std::size_t>(x);
        c.row_grey[at] = grey_of(colour.Red, colour.Green, colour.Blue);
        chroma_of(colour.Red, colour.Green, colour.Blue, c.row_chroma.data() + 2 * at);
        c.row_alpha[at] = 255;
    }
    add_frame_row(c.still, c.row_grey.data(), c.row_alpha.data(), c.row_chroma.data());
}

// Draws a still's one frame, whose descriptor was just read, into the
// builder row by row; false if its data is bad. An interlaced frame's rows
// come out of order: its pixels on the canvas are held, an index each.
bool draw_still(GifFileType *gif, GifCanvas &c)
{
    const GifImageDesc &d = gif->Image;
    FrameColours colours;
    if (!take_frame_colours(gif, c, colours))
        return false;
    const Rectangle r = on_canvas(d, c.canvas);
    start_frame(c.still, c.canvas.width, c.canvas.height, true);
    c.row_grey.resize(static_cast<std::size_t>(c.canvas.width));
    c.row_chroma.assign(static_cast<std::size_t>(c.canvas.width) * 2, 128);
    c.row_alpha.resize(static_cast<std::size_t>(c.canvas.width));
    for (int y = 0; y < r.top; ++y)
        add_still_row(c, r, nullptr, colours);
    if (d.Interlace)
        c.shown.assign(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 0);
    const bool read = read_frame_lines(gif, c, r, [&](int y, const GifPixelType *line) {
        if (!d.Interlace)
            add_still_row(c, r, line, colours);
        else
            std::copy_n(line, r.width,
                        c.shown.begin() + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(r.width));
    });
    if (!read)
        return false;
    for (int y = 0; d.Interlace && y < r.height; ++y)
        add_still_row(c, r, c.shown.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width), colours);
    for (int y = r.top + r.height; y < c.canvas.height; ++y)
        add_still_row(c, r, nullptr, colours);
    return true;
}

void dispose_frame(GifFileType *gif, GifCanvas &c)
{
    const int disposal = c.have_control ? c.control.DisposalMode : DISPOSAL_UNSPECIFIED;
    const Rectangle r = on_canvas(gif->Image, c.canvas);
    if (disposal == DISPOSE_BACKGROUND) {
        for (int y = 0; y < r.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(r.top + y) * static_cast<std::size_t>(c.canvas.width);
            std::fill_n(c.canvas.grey.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(r.left)),
                        r.width, static_cast<unsigned char>(0));
            std::fill_n(c.canvas.alpha.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(r.left)),
                        r.width, static_cast<unsigned char>(0));
        }
    } else if (disposal == DISPOSE_PREVIOUS) {
        copy_rectangle(r, c.canvas.width, c.under_grey.data(), c.canvas.grey.data(), true);
        copy_rectangle(r, c.canvas.width, c.under_alpha.data(), c.canvas.alpha.data(), true);
    }
    c.have_control = false;
}

// Reads the extension, keeping what a graphic control block says of the
// frame that follows; false if it is cut short.
bool read_extension(GifFileType *gif, GifCanvas &c)
{
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        if (DGifExtensionToGCB(block[0], block + 1, &c.control) == GIF_OK)
            c.have_control = true;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// The GIF's pictures, counted up to two by walking its records without
// decoding their data; those before a fault in it.
int pictures_in(const Bytes &bytes)
{
    GifSource source{&bytes, 0, false};
    int error = 0;
    std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, read_gif_bytes, &error));
    if (!gif) {
        if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
            throw std::bad_alloc();
        return 0;
    }
    int pictures = 0;
    while (pictures < 2) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            break;
        int code = 0;
        GifByteType *block = nullptr;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) != GIF_OK || DGifGetCode(gif.get(), &code, &block) != GIF_OK)
                break;
            ++pictures;
            while (block)
                if (DGifGetCodeNext(gif.get(), &block) != GIF_OK)
                    return pictures;
        } else if (record == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                break;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return pictures;
        } else {
            break;
        }
    }
    return pictures;
}

using OpenGif = std::unique_ptr<GifFileType, CloseGif>;

// The GIF's records, once it is open.
void read_records(const OpenGif &gif, GifSource &source, const DecodeJob &job, PictureRead &read)
{
    read.failure.what = take_picture_size(read, gif->SWidth, gif->SHeight, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    const bool still = pictures_in(job.bytes) < 2;
    if (!still && static_cast<long long>(gif->SWidth) * gif->SHeight > job.budget.bounds.frame_pixels) {
        read.failure.what = Failed::animation_too_large;
        return;
    }
    GifCanvas c;
    c.canvas.width = gif->SWidth;
    c.canvas.height = gif->SHeight;
    const std::size_t pixels = static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight);
    if (!still) {
        c.canvas.grey.assign(pixels, 0);
        c.canvas.alpha.assign(pixels, 0);
    }
    int frames = 0;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!read_extension(gif.get(), c)) {
                read.failure.what = Failed::picture_corrupt;
                return;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        // The descriptor's last byte read is the frame's minimum code size.
        const std::size_t codes_at = source.position - 1;
        if (!gif_codes_hold(job.bytes.data() + codes_at, job.bytes.size() - codes_at,
                            static_cast<long long>(gif->Image.Width) * gif->Image.Height)) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        const long long cost = gif_frame_cost(static_cast<long long>(pixels), gif->Image.Width, gif->Image.Height,
                                              still, job.budget.bounds);
        // A still's second picture, past the fault that its count stopped
        // at, is no picture: the fault is met first.
        if (cost < 0 || (still && frames > 0) || !(still ? draw_still(gif.get(), c) : draw_frame(gif.get(), c)) ||
            source.cut_short) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        ++frames;
        if (!still)
            c.canvas.delay = c.have_control ? c.control.DelayTime * 10 : 0;  // centiseconds
        read.failure.what = give_frame(job, still ? built_frame(c.still) : c.canvas, cost);
        if (read.failure.what != Failed::nothing)
            return;
        if (!still)
            dispose_frame(gif.get(), c);
    }
    if (source.cut_short)
        read.failure.what = Failed::picture_corrupt;
    else if (frames == 0)
        read.failure.what = Failed::nothing_to_map;
}

}  // namespace

void decode_gif(const DecodeJob &job, PictureRead &read)
{
    GifSource source{&job.bytes, 0, false};
    int error = 0;
    OpenGif gif(DGifOpen(&source, read_gif_bytes, &error));
    if (!gif) {
        if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
            throw std::bad_alloc();
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, GifErrorString(error));
        return;
    }
    read_records(gif, source, job, read);
    // giflib's words for the error it met, where it met one.
    if (read.failure.what == Failed::picture_corrupt && gif->Error != 0)
        keep_reason(read.failure, GifErrorString(gif->Error));
}

}  // namespace kiromap
