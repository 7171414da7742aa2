// TIFF through libtiff's RGBA interface, its first picture only, a band of
// rows at a time: any sample layout and compression that interface takes.
// libtiff is held to the bounds' decoder_bytes for any one allocation
// (a strip, a tile) and says nothing on the console.
#include "kiromap/pictures/picture_decoders.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kiromap {

namespace {

struct TiffSource {
    const Bytes *bytes;
    toff_t position;
};

tsize_t read_tiff(thandle_t handle, tdata_t data, tsize_t size)
{
    TiffSource &s = *static_cast<TiffSource *>(handle);
    const toff_t end = s.bytes->size();
    if (size <= 0 || s.position >= end)
        return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), end - s.position);
    std::memcpy(data, s.bytes->data() + s.position, n);
    s.position += n;
    return static_cast<tsize_t>(n);
}

tsize_t write_tiff(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t seek_tiff(thandle_t handle, toff_t offset, int whence)
{
    TiffSource &s = *static_cast<TiffSource *>(handle);
    const toff_t end = s.bytes->size();
    toff_t from = whence == SEEK_CUR ? s.position : whence == SEEK_END ? end : 0;
    // Offsets are the file's to choose: past the end reads nothing.
    s.position = offset > ~toff_t{0} - from ? ~toff_t{0} : from + offset;
    return s.position;
}

int close_tiff(thandle_t)
{
    return 0;
}

toff_t size_of_tiff(thandle_t handle)
{
    return static_cast<TiffSource *>(handle)->bytes->size();
}

// The bytes are in memory already: libtiff is given them as a mapping,
// which it reads within the size it is told (its reading through the
// procedures above refuses the uncompressed tiles of some files).
int map_tiff(thandle_t handle, tdata_t *base, toff_t *size)
{
    TiffSource &s = *static_cast<TiffSource *>(handle);
    *base = const_cast<unsigned char *>(s.bytes->data());
    *size = s.bytes->size();
    return 1;
}

void unmap_tiff(thandle_t, tdata_t, toff_t) {}

int keep_quiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// libtiff's words for its first error are kept for --verbose: its later
// ones follow from that.
int keep_first_error(TIFF *, void *user_data, const char *, const char *format, va_list arguments)
{
    Failure &said = *static_cast<Failure *>(user_data);
    if (said.reason[0] == '\0') {
        char text[longest_library_reason] = "";
        std::vsnprintf(text, sizeof text, format, arguments);
        keep_reason(said, text);
    }
    return 1;
}

struct CloseTiff {
    TIFF *tiff;
    TIFFOpenOptions *options;
    ~CloseTiff()
    {
        if (tiff)
            TIFFClose(tiff);
        TIFFOpenOptionsFree(options);
    }
};

struct EndImage {
    TIFFRGBAImage *image;
    ~EndImage() { TIFFRGBAImageEnd(image); }
};

}  // namespace

void decode_tiff(const DecodeJob &job, PictureRead &read)
{
    TiffSource source{&job.bytes, 0};
    Failure said;  // libtiff's first error, the cause where the reading stops on it
    CloseTiff tiff{nullptr, TIFFOpenOptionsAlloc()};
    if (!tiff.options)
        throw std::bad_alloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(tiff.options, static_cast<tmsize_t>(job.budget.bounds.decoder_bytes));
    TIFFOpenOptionsSetErrorHandlerExtR(tiff.options, keep_first_error, &said);
    TIFFOpenOptionsSetWarningHandlerExtR(tiff.options, keep_quiet, nullptr);
    tiff.tiff = TIFFClientOpenExt("picture", "r", &source, read_tiff, write_tiff, seek_tiff, close_tiff, size_of_tiff,
                                  map_tiff, unmap_tiff, tiff.options);
    if (!tiff.tiff) {
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, said.reason);
        return;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!TIFFGetField(tiff.tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.tiff, TIFFTAG_IMAGELENGTH, &height)) {
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, said.reason);
        return;
    }
    read.failure.what = take_picture_size(read, width, height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tiff.tiff, why)) {
        read.failure.what = Failed::tiff_kind_unread;
        keep_reason(read.failure, why);
        return;
    }
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tiff.tiff, 0, why)) {
        read.failure.what = Failed::picture_corrupt;
        keep_reason(read.failure, said.reason[0] ? said.reason : why);
        return;
    }
    EndImage end{&image};
    image.req_orientation = ORIENTATION_TOPLEFT;
    const std::size_t w = width;
    // Bands of about 4 MiB of pixels, a row at least.
    const std::uint32_t band = static_cast<std::uint32_t>(std::max<std::size_t>(1, (std::size_t{1} << 20) / w));
    std::vector<std::uint32_t> pixels(w * band);
    std::vector<unsigned char> grey(w);
    std::vector<unsigned char> alpha(w);
    std::vector<unsigned char> chroma(w * 2);
    FrameBuilder builder;
    start_frame(builder, static_cast<int>(width), static_cast<int>(height), true);
    for (std::uint32_t top = 0; top < height; top += band) {
        const std::uint32_t rows = std::min(band, height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, pixels.data(), width, rows)) {
            read.failure.what = Failed::picture_corrupt;
            keep_reason(read.failure, said.reason);
            return;
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t *p = pixels.data() + r * w;
            for (std::size_t x = 0; x < w; ++x) {
                // The colours come multiplied by the opacity, whichever way
                // the file holds them: divided again here.
                const unsigned a = TIFFGetA(p[x]);
                const unsigned g = grey_of(TIFFGetR(p[x]), TIFFGetG(p[x]), TIFFGetB(p[x]));
                const unsigned whole = a == 0 ? 0 : (g * 255 + a / 2) / a;
                grey[x] = static_cast<unsigned char>(whole > 255 ? 255 : whole);
                alpha[x] = static_cast<unsigned char>(a);
                // A difference of colours divided by the opacity as well.
                const auto undone = [a](unsigned v) { return a == 0 ? 0 : static_cast<int>(std::min(255u, (v * 255 + a / 2) / a)); };
                chroma_of(undone(TIFFGetR(p[x])), undone(TIFFGetG(p[x])), undone(TIFFGetB(p[x])), chroma.data() + 2 * x);
            }
            add_frame_row(builder, grey.data(), alpha.data(), chroma.data());
        }
    }
    read.failure.what = give_frame(job, builder, read);
}

}  // namespace kiromap
