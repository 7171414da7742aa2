// JPEG through libjpeg-turbo: baseline, progressive, arithmetic coded,
// grey, YCbCr, CMYK and YCCK. A picture in colour is read as its luma and
// chroma, the luma its grey as a grey picture's would be; a large photo is
// scaled down in the transform itself. Its memory is bounded by the bounds'
// decoder_bytes (a progressive picture keeps all its coefficients), its
// time by a bound on the scans, counted as they come in.
#include "kiromap/pictures/picture_decoders.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <vector>

namespace kiromap {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    jpeg_progress_mgr progress;
    int scans_allowed;
    bool too_many_scans;
};

[[noreturn]] void stop_on_error(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(cinfo->err)->jump, 1);
}

// A warning is a picture cut short or with bad data, which libjpeg would
// fill in and go on with: such a picture is not taken as whole.
void stop_on_warning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        stop_on_error(cinfo);
}

// Called as the input is consumed: past the scans allowed the picture
// stops, whatever its scans are.
void count_scans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    JpegErrors &errors = *reinterpret_cast<JpegErrors *>(cinfo->err);
    if (d->input_scan_number > errors.scans_allowed) {
        errors.too_many_scans = true;
        stop_on_error(cinfo);
    }
}

struct JpegWork {
    std::vector<unsigned char> row;
    std::vector<unsigned char> grey;
    std::vector<unsigned char> chroma;
    FrameBuilder builder;
};

// The largest reduction M/8 that still leaves the picture at least eight
// times the wanted size each way; none for a picture small enough to be
// taken whole, whose map is then the one its full decoding gives.
unsigned scale_eighths(long long width, long long height, PictureSize wanted)
{
    if (width * height <= whole_frame_pixels)
        return 8;
    const long long wide = 8LL * (wanted.width > 0 ? wanted.width : 1);
    const long long tall = 8LL * (wanted.height > 0 ? wanted.height : 1);
    unsigned m = 1;
    while (m < 8 && (width * m / 8 < wide || height * m / 8 < tall))
        ++m;
    return m;
}

// Grey from what libjpeg gives: grey itself, luma and chroma, or CMYK,
// which Adobe's pictures store inverted (the usual case, as its marker
// says).
void grey_of_row(const jpeg_decompress_struct *d, const unsigned char *row, unsigned char *grey, unsigned char *chroma)
{
    const int width = static_cast<int>(d->output_width);
    if (d->out_color_space == JCS_GRAYSCALE) {
        for (int x = 0; x < width; ++x)
            grey[x] = row[x];
        return;
    }
    if (d->out_color_space == JCS_YCbCr) {
        for (int x = 0; x < width; ++x, row += 3, chroma += 2) {
            grey[x] = row[0];
            chroma[0] = row[1];
            chroma[1] = row[2];
        }
        return;
    }
    const bool inverted = d->saw_Adobe_marker;
    for (int x = 0; x < width; ++x, row += 4, chroma += 2) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        grey[x] = grey_of(c * k / 255, m * k / 255, y * k / 255);
        chroma_of(static_cast<int>(c * k / 255), static_cast<int>(m * k / 255), static_cast<int>(y * k / 255),
                  chroma);
    }
}

// Decodes into w.builder; false on any error. No object with a destructor
// lives in this frame, which an error jumps back to.
bool decode_rows(jpeg_decompress_struct &d, JpegErrors &errors, JpegWork &w, const DecodeJob &job, PictureRead &read)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&d);
    d.progress = &errors.progress;  // after the creation, which clears it
    d.mem->max_memory_to_use = static_cast<long>(job.budget.bounds.decoder_bytes);
    jpeg_mem_src(&d, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&d, TRUE);
    read.failure.what = take_picture_size(read, d.image_width, d.image_height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return true;
    const bool cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
    // Luma is what the grey of a picture in colour has always been.
    const bool colour = cmyk || d.jpeg_color_space == JCS_YCbCr;
    d.out_color_space = cmyk ? JCS_CMYK : colour ? JCS_YCbCr : JCS_GRAYSCALE;
    d.scale_num = scale_eighths(d.image_width, d.image_height, job.wanted);
    d.scale_denom = 8;
    d.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d);
    const int width = static_cast<int>(d.output_width);
    const int height = static_cast<int>(d.output_height);
    w.row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(d.output_components));
    w.grey.resize(static_cast<std::size_t>(width));
    w.chroma.resize(colour ? static_cast<std::size_t>(width) * 2 : 0);
    start_frame(w.builder, width, height, colour);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[1] = {w.row.data()};
        if (jpeg_read_scanlines(&d, rows, 1) != 1)
            return false;
        grey_of_row(&d, w.row.data(), w.grey.data(), w.chroma.data());
        add_frame_row(w.builder, w.grey.data(), nullptr, colour ? w.chroma.data() : nullptr);
    }
    // The rest up to the end marker, where a picture cut short shows.
    jpeg_finish_decompress(&d);
    return true;
}

}  // namespace

void decode_jpeg(const DecodeJob &job, PictureRead &read)
{
    jpeg_decompress_struct d{};
    JpegErrors errors{};
    d.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = stop_on_error;
    errors.manager.emit_message = stop_on_warning;
    errors.scans_allowed = job.budget.bounds.jpeg_scans;
    errors.progress.progress_monitor = count_scans;
    JpegWork work;
    const bool decoded = decode_rows(d, errors, work, job, read);
    const int code = errors.manager.msg_code;
    // The scans are counted here, not by libjpeg, which has no words for it.
    char message[JMSG_LENGTH_MAX] = "";
    if (!decoded && !errors.too_many_scans)
        errors.manager.format_message(reinterpret_cast<j_common_ptr>(&d), message);
    jpeg_destroy_decompress(&d);
    if (read.failure.what != Failed::nothing)
        return;
    if (!decoded) {
        if (code == JERR_OUT_OF_MEMORY)
            throw std::bad_alloc();
        // Past the memory allowed libjpeg would go on in a file, which it
        // is not given.
        read.failure.what = errors.too_many_scans           ? Failed::jpeg_too_many_scans
                            : code == JERR_NO_BACKING_STORE ? Failed::picture_needs_memory
                            : code == JERR_BAD_PRECISION    ? Failed::jpeg_precision_unread
                                                            : Failed::picture_corrupt;
        keep_reason(read.failure, message);
        return;
    }
    read.failure.what = give_frame(job, work.builder, read);
}

}  // namespace kiromap
