#include "kiromap/pictures/picture_format.h"

#include <cstring>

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

}  // namespace

PictureFormat format_of_picture(const Bytes &b)
{
    if (starts_with(b, "\x89PNG\r\n\x1A\n"))
        return PictureFormat::png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return PictureFormat::jpeg;
    if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a"))
        return PictureFormat::gif;
    if (starts_with(b, "BM") && b.size() >= 18)
        return PictureFormat::bmp;
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && is_space(b[2]))
        return PictureFormat::pnm;
    if (starts_with(b, "P7\n"))
        return PictureFormat::pam;
    if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8))
        return PictureFormat::webp;
    if (starts_with(b, "II*\0") || starts_with(b, "MM\0*") || starts_with(b, "II+\0"))
        return PictureFormat::tiff;
    if (starts_with(b, "/* XPM */"))
        return PictureFormat::xpm;
    if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && b[4] != 0)
        return PictureFormat::ico;
    if (starts_with(b, "ftyp", 4) && (starts_with(b, "heic", 8) || starts_with(b, "heix", 8) ||
                                      starts_with(b, "mif1", 8) || starts_with(b, "avif", 8)))
        return PictureFormat::heif;
    if (starts_with(b, "\0\0\0\x0CjP  \r\n\x87\n") || starts_with(b, "\xFF\x4F\xFF\x51"))
        return PictureFormat::jpeg_2000;
    if (starts_with(b, "\xFF\x0A") || starts_with(b, "\0\0\0\x0CJXL \r\n\x87\n"))
        return PictureFormat::jpeg_xl;
    if (starts_with(b, "8BPS"))
        return PictureFormat::psd;
    if (starts_with(b, "qoif"))
        return PictureFormat::qoi;
    if (starts_with(b, "%PDF-"))
        return PictureFormat::pdf;
    if (is_svg(b))
        return PictureFormat::svg;
    return PictureFormat::unknown;
}

const char *format_name(PictureFormat format)
{
    switch (format) {
    case PictureFormat::unknown: return "";
    case PictureFormat::png: return "PNG";
    case PictureFormat::jpeg: return "JPEG";
    case PictureFormat::gif: return "GIF";
    case PictureFormat::bmp: return "BMP";
    case PictureFormat::pnm: return "PNM";
    case PictureFormat::pam: return "PAM";
    case PictureFormat::webp: return "WebP";
    case PictureFormat::tiff: return "TIFF";
    case PictureFormat::svg: return "SVG";
    case PictureFormat::xpm: return "XPM";
    case PictureFormat::ico: return "ICO";
    case PictureFormat::heif: return "HEIF";
    case PictureFormat::jpeg_2000: return "JPEG 2000";
    case PictureFormat::jpeg_xl: return "JPEG XL";
    case PictureFormat::psd: return "PSD";
    case PictureFormat::qoi: return "QOI";
    case PictureFormat::pdf: return "PDF";
    }
    return "";
}

}  // namespace kiromap
