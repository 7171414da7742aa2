// BMP (every depth, RLE4 and RLE8, top-down) and the netpbm pictures (P1
// to P6, plain and raw, 16-bit; PAM) through FFmpeg's image decoders in
// libavcodec, held to the bounds' picture_pixels. The size is taken from
// the header here first, so that a message can name it.
#include "kiromap/pictures/picture_decoders.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace kiromap {

namespace {

// A number of a netpbm header, stopping short of overflow: a number past
// an int is some number past it, which no picture has.
struct HeaderScan {
    // The scan borrows the bytes, so it must not outlive them. Its readers test `at` against the
    // size before each read, and a header that ends early just ends the scan.
    const Bytes &b;
    std::size_t at;
};

void skip_space_and_comments(HeaderScan &s)
{
    while (s.at < s.b.size()) {
        const unsigned char c = s.b[s.at];
        if (c == '#') {
            // The loop stops on the line end without taking it; the next turn of the outer loop
            // steps over it as space.
            while (s.at < s.b.size() && s.b[s.at] != '\n' && s.b[s.at] != '\r')
                ++s.at;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            ++s.at;
        } else {
            return;
        }
    }
}

constexpr long long largest_size = 0x7FFFFFFF;

// Gives -1 where no digit stands after the space and comments, so that a missing number differs
// from a written 0.
long long header_number(HeaderScan &s)
{
    skip_space_and_comments(s);
    long long n = -1;
    while (s.at < s.b.size() && s.b[s.at] >= '0' && s.b[s.at] <= '9') {
        n = n < 0 ? 0 : n;
        // Tested before the multiplication, so n cannot outgrow a long long. For 99999999999 it
        // reaches 9999999999 at the tenth digit and stays there.
        if (n <= largest_size)
            n = n * 10 + (s.b[s.at] - '0');
        // Digits no longer counted are still stepped over, or the next call would read them as a
        // number of their own.
        ++s.at;
    }
    return n;
}

// WIDTH and HEIGHT of a PAM header, before its ENDHDR line.
void pam_size(const Bytes &b, long long &width, long long &height)
{
    // Position 3 is past the P7 and its line end. A size whose line never comes keeps the value
    // the caller set.
    HeaderScan s{b, 3};
    while (s.at < b.size()) {
        skip_space_and_comments(s);
        const std::size_t start = s.at;
        while (s.at < b.size() && b[s.at] > ' ')
            ++s.at;
        const std::size_t length = s.at - start;
        auto is = [&](const char *word) {
            return length == std::strlen(word) && std::memcmp(b.data() + start, word, length) == 0;
        };
        // A word is empty at the end of the bytes, or at a control byte that does not count as
        // space.
        if (length == 0 || is("ENDHDR"))
            return;
        if (is("WIDTH"))
            width = header_number(s);
        else if (is("HEIGHT"))
            height = header_number(s);
        // The values of other keywords are passed over here, so that 255 in MAXVAL 255 is not
        // taken for a keyword.
        while (s.at < b.size() && b[s.at] != '\n')
            ++s.at;
    }
}

// Built from the highest byte down: 80 02 gives 0x0280, which is 640. Four bytes are read as
// signed, so FE FF FF FF is -2, while two stay unsigned. The caller makes sure that the bytes are
// there.
long long little_endian(const Bytes &b, std::size_t at, int bytes)
{
    unsigned long long v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    if (bytes == 4)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<long long>(v);
}

void bmp_size(const Bytes &b, long long &width, long long &height)
{
    // The furthest field read below is four bytes at 22, so 26 bytes cover them all. With fewer,
    // the sizes stay as the caller set them.
    if (b.size() < 26)
        return;
    // The oldest header has 16-bit sizes; the others 32-bit, a negative
    // height for rows from the top down.
    const bool oldest = little_endian(b, 14, 4) == 12;
    width = little_endian(b, 18, oldest ? 2 : 4);
    height = little_endian(b, oldest ? 20 : 22, oldest ? 2 : 4);
    // In a long long the lowest 32-bit height, -2147483648, turns into 2147483648 without
    // overflow, and the caller then refuses it as past largest_size.
    if (height < 0)
        height = -height;
}

AVCodecID codec_of(PictureFormat format, const Bytes &b)
{
    if (format == PictureFormat::bmp)
        return AV_CODEC_ID_BMP;
    if (format == PictureFormat::pam)
        return AV_CODEC_ID_PAM;
    switch (b[1]) {
    case '1':
    case '4':
        return AV_CODEC_ID_PBM;
    case '2':
    case '5':
        return AV_CODEC_ID_PGM;
    default:
        return AV_CODEC_ID_PPM;
    }
}

// The lookup used when the caller of decode_netpbm_or_bmp passes none; null where libavcodec was
// built without that decoder.
const AVCodec *find_in_libavcodec(int codec_id)
{
    return libav().avcodec_find_decoder(static_cast<AVCodecID>(codec_id));
}

// FFmpeg's own words for an error code, kept with the failure.
void keep_libav_reason(Failure &failure, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    libav().av_strerror(code, text, sizeof text);
    keep_reason(failure, text);
}

// Owns the three libav objects, so that each return or throw after their creation frees them, even
// when only some were made. It calls libav() as it ends, and so is created only once load_libav
// has succeeded.
struct LibavWork {
    AVCodecContext *context = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    ~LibavWork()
    {
        libav().av_frame_free(&frame);
        libav().av_packet_free(&packet);
        libav().avcodec_free_context(&context);
    }
};

// A decoded row made grey and opacity, whatever the decoder's pixel
// format: its components read one at a time, each brought to 8 bits.
bool split_frame_row(const AVFrame &f, const AVPixFmtDescriptor &desc, int y, std::vector<std::uint16_t> &values,
                     unsigned char *grey, unsigned char *alpha, unsigned char *chroma)
{
    const int w = f.width;
    const std::size_t n = static_cast<std::size_t>(w);
    if (desc.flags & AV_PIX_FMT_FLAG_PAL) {
        // The offset is signed because a linesize may be negative, for rows stored from the bottom
        // up.
        const std::uint8_t *row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        const std::uint32_t *palette = reinterpret_cast<const std::uint32_t *>(f.data[1]);
        for (int x = 0; x < w; ++x) {
            // A palette entry has its opacity in the top byte, then red, green and blue:
            // 0xFF102030 is opaque, with red 16, green 32 and blue 48.
            const std::uint32_t c = palette[row[x]];
            grey[x] = grey_of(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
            chroma_of(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF),
                      chroma + 2 * static_cast<std::size_t>(x));
            alpha[x] = static_cast<unsigned char>(c >> 24);
        }
        return true;
    }
    const bool rgb = (desc.flags & AV_PIX_FMT_FLAG_RGB) != 0;
    const int colours = rgb ? 3 : 1;
    // Without RGB only the first component is read, as grey, so a format with subsampled chroma is
    // refused rather than read as grey.
    if (desc.nb_components < colours || (!rgb && desc.log2_chroma_w + desc.log2_chroma_h != 0))
        return false;
    const bool has_alpha = (desc.flags & AV_PIX_FMT_FLAG_ALPHA) != 0 && desc.nb_components > colours;
    const int components = colours + (has_alpha ? 1 : 0);
    // Component c fills the n values from c * n. The vector is the caller's, so its storage is
    // reused from row to row.
    values.resize(4 * n);
    const std::uint8_t *planes[4] = {f.data[0], f.data[1], f.data[2], f.data[3]};
    for (int c = 0; c < components; ++c) {
        libav().av_read_image_line2(values.data() + static_cast<std::size_t>(c) * n, planes, f.linesize, &desc, 0, y, c, w, 0,
                            2);
        const unsigned top = (1u << desc.comp[c].depth) - 1;
        for (std::size_t x = 0; x < n; ++x) {
            std::uint16_t &v = values[static_cast<std::size_t>(c) * n + x];
            // Rounded to the nearest: at 5 bits top is 31, and 16 becomes (4080 + 15) / 31 = 132.
            // At 16 bits the product still fits 32 bits.
            v = static_cast<std::uint16_t>((v * 255u + top / 2) / top);
        }
    }
    // One bit a pixel where 0 is white is the one format the other way round.
    const bool white_is_zero = f.format == AV_PIX_FMT_MONOWHITE;
    for (std::size_t x = 0; x < n; ++x) {
        const unsigned v0 = values[x];
        grey[x] = rgb ? grey_of(v0, values[n + x], values[2 * n + x])
                      : static_cast<unsigned char>(white_is_zero ? 255 - v0 : v0);
        // The frame is started with chroma whatever the format, so a grey pixel gets 128 twice,
        // the neutral value.
        if (rgb)
            chroma_of(static_cast<int>(v0), values[n + x], values[2 * n + x], chroma + 2 * x);
        else
            chroma[2 * x] = chroma[2 * x + 1] = 128;
        alpha[x] = has_alpha ? static_cast<unsigned char>(values[static_cast<std::size_t>(colours) * n + x]) : 255;
    }
    return true;
}

}  // namespace

void decode_netpbm_or_bmp(PictureFormat format, const DecodeJob &job, PictureRead &read, FindDecoder find)
{
    const Bytes &b = job.bytes;
    const long long bound = job.budget.bounds.picture_pixels;
    long long width = 0;
    long long height = 0;
    if (format == PictureFormat::bmp) {
        bmp_size(b, width, height);
    } else if (format == PictureFormat::pam) {
        pam_size(b, width, height);
    } else {
        HeaderScan s{b, 2};
        width = header_number(s);
        height = header_number(s);
    }
    // Later steps hold sizes as int. A missing number, 0 or -1, is not caught here but goes on to
    // take_picture_size.
    if (width > largest_size || height > largest_size) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    read.failure.what = take_picture_size(read, width, height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    if (!load_libav(read.failure))
        return;
    const AVCodec *codec = (find ? find : find_in_libavcodec)(codec_of(format, b));
    if (!codec) {
        read.failure.what = Failed::decoder_missing;
        return;
    }
    LibavWork w;
    w.context = libav().avcodec_alloc_context3(codec);
    w.packet = libav().av_packet_alloc();
    w.frame = libav().av_frame_alloc();
    if (!w.context || !w.packet || !w.frame)
        throw std::bad_alloc();
    w.context->max_pixels = bound;
    // With frame threads a decoder may hold its picture back until more packets or a flush come;
    // here one packet is sent and one frame asked for.
    w.context->thread_count = 1;
    w.context->err_recognition = AV_EF_EXPLODE;
    libav().av_log_set_level(AV_LOG_QUIET);
    // A packet's size is an int, so longer input fails here, before the cast below could cut its
    // size.
    const int opened = b.size() > 0x7FFFFFFF ? AVERROR_INVALIDDATA : libav().avcodec_open2(w.context, codec, nullptr);
    if (opened < 0) {
        read.failure.what = Failed::picture_corrupt;
        keep_libav_reason(read.failure, opened);
        return;
    }
    // av_new_packet adds the zeroed padding that decoders may read past the end, which the job's
    // own bytes do not promise.
    if (libav().av_new_packet(w.packet, static_cast<int>(b.size())) < 0)
        throw std::bad_alloc();
    std::memcpy(w.packet->data, b.data(), b.size());
    int decoded = libav().avcodec_send_packet(w.context, w.packet);
    if (decoded >= 0)
        decoded = libav().avcodec_receive_frame(w.context, w.frame);
    if (decoded < 0) {
        read.failure.what = Failed::picture_corrupt;
        keep_libav_reason(read.failure, decoded);
        return;
    }
    libav().av_packet_unref(w.packet);  // the copy of the bytes is done with
    const AVFrame &f = *w.frame;
    const AVPixFmtDescriptor *desc = libav().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f.format));
    // The bounds were checked on the header's size, so a frame of any other size is refused before
    // buffers are made from it.
    if (!desc || f.width != read.width || f.height != read.height) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    FrameBuilder builder;
    start_frame(builder, f.width, f.height, true);
    std::vector<std::uint16_t> values;
    std::vector<unsigned char> grey(static_cast<std::size_t>(f.width));
    std::vector<unsigned char> alpha(static_cast<std::size_t>(f.width));
    std::vector<unsigned char> chroma(static_cast<std::size_t>(f.width) * 2);
    for (int y = 0; y < f.height; ++y) {
        if (!split_frame_row(f, *desc, y, values, grey.data(), alpha.data(), chroma.data())) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        add_frame_row(builder, grey.data(), alpha.data(), chroma.data());
    }
    read.failure.what = give_frame(job, builder, read);
}

}  // namespace kiromap
