// The table of picture formats: each row's recogniser, its first bytes,
// and this build's decoder of it.
#include "kiromap/pictures/picture_format.h"

#include "kiromap/pictures/picture_decoders.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace kiromap {

namespace {


// The prefix as written, NUL bytes and all.
template <std::size_t N>
bool starts_with(const Bytes &b, const char (&prefix)[N], std::size_t at = 0)
{
    const std::size_t n = N - 1;
    return b.size() >= at + n && std::memcmp(b.data() + at, prefix, n) == 0;
}

bool is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An SVG or another XML text: the first thing past a byte order mark and
// white space is a tag, and an svg element stands within the first bytes.
bool is_svg(const Bytes &b)
{
    std::size_t i = starts_with(b, "\xEF\xBB\xBF") ? 3 : 0;
    while (i < b.size() && is_space(b[i]))
        ++i;
    if (i >= b.size() || b[i] != '<')
        return false;
    const std::size_t look = b.size() - i < 4096 ? b.size() - i : 4096;
    const char tag[] = "<svg";
    for (std::size_t k = i; k + sizeof tag - 1 <= i + look; ++k)
        if (std::memcmp(b.data() + k, tag, sizeof tag - 1) == 0)
            return true;
    return false;
}

bool is_png(const Bytes &b)
{
    return starts_with(b, "\x89PNG\r\n\x1A\n");
}

bool is_jpeg(const Bytes &b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool is_gif(const Bytes &b)
{
    return starts_with(b, "GIF87a") || starts_with(b, "GIF89a");
}

bool is_bmp(const Bytes &b)
{
    return starts_with(b, "BM") && b.size() >= 18;
}

bool is_pnm(const Bytes &b)
{
    return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && is_space(b[2]);
}

bool is_pam(const Bytes &b)
{
    return starts_with(b, "P7\n");
}

bool is_webp(const Bytes &b)
{
    return starts_with(b, "RIFF") && starts_with(b, "WEBP", 8);
}

bool is_tiff(const Bytes &b)
{
    return starts_with(b, "II*\0") || starts_with(b, "MM\0*") || starts_with(b, "II+\0");
}

bool is_xpm(const Bytes &b)
{
    return starts_with(b, "/* XPM */");
}

bool is_ico(const Bytes &b)
{
    return b.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && b[4] != 0;
}

bool is_heif(const Bytes &b)
{
    return starts_with(b, "ftyp", 4) &&
           (starts_with(b, "heic", 8) || starts_with(b, "heix", 8) || starts_with(b, "mif1", 8) ||
            starts_with(b, "avif", 8));
}

bool is_jpeg_2000(const Bytes &b)
{
    return starts_with(b, "\0\0\0\x0CjP  \r\n\x87\n") || starts_with(b, "\xFF\x4F\xFF\x51");
}

bool is_jpeg_xl(const Bytes &b)
{
    return starts_with(b, "\xFF\x0A") || starts_with(b, "\0\0\0\x0CJXL \r\n\x87\n");
}

bool is_psd(const Bytes &b)
{
    return starts_with(b, "8BPS");
}

bool is_qoi(const Bytes &b)
{
    return starts_with(b, "qoif");
}

bool is_pdf(const Bytes &b)
{
    return starts_with(b, "%PDF-");
}

// A decoder as the table calls it, whichever of the forms it takes; none
// for nullptr.
template <auto decode>
constexpr PictureDecoder *decoder_of()
{
    if constexpr (std::is_same_v<decltype(decode), std::nullptr_t>) {
        return nullptr;
    } else {
        return [](PictureFormat format, const DecodeJob &job, PictureRead &read) {
            if constexpr (std::is_invocable_v<decltype(decode), const DecodeJob &, PictureRead &>)
                decode(job, read);
            else if constexpr (std::is_invocable_v<decltype(decode), PictureFormat, const DecodeJob &, PictureRead &>)
                decode(format, job, read);
            else
                decode(format, job, read, nullptr);
        };
    }
}

}  // namespace

// Each build's own library and decoder of a format.
#ifdef _WIN32
#define KIROMAP_PICTURE_FORMAT(name, shown, listed, recognised, library, decoder, windows_library, windows_decoder) \
    {PictureFormat::name, shown, listed, recognised, windows_library, decoder_of<windows_decoder>()},
#else
#define KIROMAP_PICTURE_FORMAT(name, shown, listed, recognised, library, decoder, windows_library, windows_decoder) \
    {PictureFormat::name, shown, listed, recognised, library, decoder_of<decoder>()},
#endif
const PictureFormatRow picture_formats[] = {
#include "kiromap/pictures/picture_formats.def"
};
#undef KIROMAP_PICTURE_FORMAT
const std::size_t picture_format_count = sizeof picture_formats / sizeof picture_formats[0];

}  // namespace kiromap
