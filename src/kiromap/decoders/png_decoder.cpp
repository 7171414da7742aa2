// PNG through libpng: every depth, palettes, transparency and interlacing,
// row by row. Nothing is inflated past the rows the header promises: once
// the last row is whole, libpng is stopped before it looks for the end of
// the data (it would inflate whatever follows the rows, gigabytes of it in
// a file of a few megabytes). The chunks kiromap has no use for (text,
// colour profiles) are dropped unread, so that nothing is inflated for them.
#include "kiromap/pictures/picture_decoders.h"
#include "kiromap/pictures/row_relay.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kiromap {

namespace {

struct PngSource {
    const Bytes *bytes;
    std::size_t position;
    bool cut_short;
};

void read_png_bytes(png_structp png, png_bytep data, png_size_t size)
{
    PngSource &s = *static_cast<PngSource *>(png_get_io_ptr(png));
    if (size > s.bytes->size() - s.position) {
        s.cut_short = true;
        png_error(png, "cut short");
    }
    std::memcpy(data, s.bytes->data() + s.position, size);
    s.position += size;
}

// libpng's words for the error are kept where its creation was told, for
// --verbose: in a failure's fixed room, nothing allocated in the jump.
[[noreturn]] void stop_on_error(png_structp png, png_const_charp message)
{
    keep_reason(*static_cast<Failure *>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void keep_quiet(png_structp, png_const_charp) {}

// Everything the decoding touches lives here, outside the frame that
// libpng's errors jump back to.
struct PngWork {
    std::vector<unsigned char> row;
    std::vector<unsigned char> grey;
    std::vector<unsigned char> alpha;
    std::vector<unsigned char> chroma;
    std::vector<unsigned char> plane_grey;  // an interlaced picture whole
    std::vector<unsigned char> plane_alpha;
    FrameBuilder builder;
    int channels = 0;
    bool opaque = false;
    bool reading_last_row = false;
    unsigned char *row_to = nullptr;  // where the row being read goes
    bool rows_complete = false;       // the last row is in row_to, libpng stopped
    // Last, so that it ends before anything its thread touches.
    RowRelay relay;
};

std::uint32_t word_at(const Bytes &b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Each row as libpng has it whole, transformed, and before it goes on: the
// last is kept in `row` and the reading stopped there. After its last row
// libpng would inflate what remains of the data to see it end.
void stop_after_last_row(png_structp png, png_row_infop info, png_bytep data)
{
    PngWork &w = *static_cast<PngWork *>(png_get_user_transform_ptr(png));
    if (!w.reading_last_row)
        return;
    std::memcpy(w.row_to, data, std::min(info->rowbytes, w.row.size()));
    w.rows_complete = true;
    png_longjmp(png, 1);
}

// One row into `to` (w.row's size); false on an error. Each row is read
// under a jump buffer of its own, which the stop after the last row comes
// back to; no object with a destructor lives in this frame.
bool read_row(png_structp png, PngWork &w, bool last, unsigned char *to)
{
    w.reading_last_row = last;
    w.row_to = to;
    if (setjmp(png_jmpbuf(png)))
        return w.rows_complete;
    png_read_row(png, to, nullptr);
    return true;
}

// A whole row of a picture that is not interlaced made the frame's.
void take_row(void *work, const unsigned char *row)
{
    PngWork &w = *static_cast<PngWork *>(work);
    unsigned char *chroma = w.chroma.empty() ? nullptr : w.chroma.data();
    split_grey_alpha(row, w.channels, w.builder.source_width, w.grey.data(), w.alpha.data(), chroma);
    // The builder knows an opaque row without reading its alpha.
    add_frame_row(w.builder, w.grey.data(), w.opaque ? nullptr : w.alpha.data(), chroma);
}

// A pass that holds no pixel of a picture this small: libpng skips it.
bool pass_is_empty(int pass, int width, int height)
{
    return PNG_PASS_COLS(static_cast<png_uint_32>(width), pass) == 0 ||
           PNG_PASS_ROWS(static_cast<png_uint_32>(height), pass) == 0;
}

// The pass's rows into the planes, each pixel where Adam7 puts it; false
// on an error.
bool read_pass(png_structp png, PngWork &w, int pass, bool last_pass, int width, int height, int channels,
               unsigned char *grey, unsigned char *alpha)
{
    if (pass_is_empty(pass, width, height))
        return true;
    const int columns = static_cast<int>(PNG_PASS_COLS(static_cast<png_uint_32>(width), pass));
    const int rows = static_cast<int>(PNG_PASS_ROWS(static_cast<png_uint_32>(height), pass));
    for (int r = 0; r < rows; ++r) {
        if (!read_row(png, w, last_pass && r == rows - 1, w.row.data()))
            return false;
        split_grey_alpha(w.row.data(), channels, columns, w.grey.data(), w.alpha.data());
        const std::size_t y = (static_cast<std::size_t>(r) << PNG_PASS_ROW_SHIFT(pass)) + PNG_PASS_START_ROW(pass);
        for (int c = 0; c < columns; ++c) {
            const std::size_t x = (static_cast<std::size_t>(c) << PNG_PASS_COL_SHIFT(pass)) + PNG_PASS_START_COL(pass);
            grey[y * static_cast<std::size_t>(width) + x] = w.grey[static_cast<std::size_t>(c)];
            alpha[y * static_cast<std::size_t>(width) + x] = w.alpha[static_cast<std::size_t>(c)];
        }
    }
    return true;
}

// Decodes into w.builder; false on any error libpng meets. No object with
// a destructor lives in this frame, which an error jumps back to.
bool decode_rows(png_structp png, png_infop info, PngWork &w, const Bounds &bounds)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const png_uint_32 limit = static_cast<png_uint_32>(bounds.picture_pixels);
    png_set_user_limits(png, limit, limit);
    png_set_chunk_cache_max(png, 256);
    png_set_chunk_malloc_max(png, 1 << 20);
    static const png_byte unused_chunks[] = {
        'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0', 'e', 'X', 'I', 'f', '\0', 'g', 'A', 'M', 'A', '\0',
        'h', 'I', 'S', 'T', '\0', 'i', 'C', 'C', 'P', '\0', 'i', 'T', 'X', 't', '\0', 'o', 'F', 'F', 's', '\0',
        'p', 'C', 'A', 'L', '\0', 'p', 'H', 'Y', 's', '\0', 's', 'B', 'I', 'T', '\0', 's', 'C', 'A', 'L', '\0',
        's', 'P', 'L', 'T', '\0', 's', 'R', 'G', 'B', '\0', 't', 'E', 'X', 't', '\0', 't', 'I', 'M', 'E', '\0',
        'z', 'T', 'X', 't', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused_chunks, sizeof unused_chunks / 5);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    // Opaque where the picture has no alpha and no transparent colour.
    w.opaque = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) == 0 &&
                        png_get_valid(png, info, PNG_INFO_tRNS) == 0;
    png_set_expand(png);
    png_set_scale_16(png);
    // Colour comes as four bytes a pixel where the decoder's thread splits
    // it: the grey and chroma of three-byte pixels cannot be worked out
    // several at a time, and cost more than libpng's filler. Split on a
    // thread of its own, it costs the decoder nothing, and the filler would.
    const bool relayed = RowRelay::pays_off(static_cast<long long>(width) * height);
    if ((png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) != 0 && w.opaque && !relayed)
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_read_user_transform_fn(png, stop_after_last_row);
    png_set_user_transform_info(png, &w, 0, 0);
    png_read_update_info(png, info);
    const int channels = w.channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || channels < 1 || channels > 4)
        return false;
    w.row.resize(png_get_rowbytes(png, info));
    w.grey.resize(static_cast<std::size_t>(width));
    w.alpha.resize(static_cast<std::size_t>(width));
    // An interlaced picture's passes are gathered in grey alone.
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    w.chroma.resize(channels >= 3 && !interlaced ? static_cast<std::size_t>(width) * 2 : 0);
    start_frame(w.builder, width, height, !w.chroma.empty());
    if (!interlaced) {
        const bool relaying = relayed && w.relay.start(w.row.size(), take_row, &w);
        for (int y = 0; y < height; ++y) {
            unsigned char *to = relaying ? w.relay.next_row() : w.row.data();
            if (!read_row(png, w, y == height - 1, to))
                return false;
            if (relaying)
                w.relay.pass();
            else
                take_row(&w, to);
        }
        return true;
    }
    // Interlaced: the seven passes fill the picture whole, in the frame
    // itself when it is not brought down.
    const bool whole = w.builder.factor == 1;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!whole) {
        w.plane_grey.assign(pixels, 0);
        w.plane_alpha.assign(pixels, 0);
    }
    unsigned char *grey = whole ? w.builder.frame.grey.data() : w.plane_grey.data();
    unsigned char *alpha = whole ? w.builder.frame.alpha.data() : w.plane_alpha.data();
    int last_pass = 6;
    while (last_pass > 0 && pass_is_empty(last_pass, width, height))
        --last_pass;
    for (int pass = 0; pass <= last_pass; ++pass)
        if (!read_pass(png, w, pass, pass == last_pass, width, height, channels, grey, alpha))
            return false;
    if (whole) {
        w.builder.rows_taken = height;
        return true;
    }
    for (int y = 0; y < height; ++y)
        add_frame_row(w.builder, grey + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                      alpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    return true;
}

}  // namespace

void decode_png(const DecodeJob &job, PictureRead &read)
{
    const Bytes &b = job.bytes;
    // The size from the header chunk, checked before libpng is given it.
    if (b.size() < 33 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    read.failure.what = take_picture_size(read, word_at(b, 16), word_at(b, 20), job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    Failure said;  // libpng's words, the cause only where the picture was not cut short
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &said, stop_on_error, keep_quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    PngSource source{&b, 0, false};
    png_set_read_fn(png, &source, read_png_bytes);
    PngWork work;
    const bool decoded = decode_rows(png, info, work, job.budget.bounds);
    work.relay.finish();
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        read.failure.what = Failed::picture_corrupt;
        // A picture cut short is found by the reading here, not by libpng.
        if (!source.cut_short)
            keep_reason(read.failure, said.reason);
        return;
    }
    read.failure.what = give_frame(job, work.builder, read);
}

}  // namespace kiromap
