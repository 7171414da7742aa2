#include "kiromap/pictures/picture_format.h"

namespace kiromap {

namespace {

// The list the messages give, made once from the rows this build reads.
struct FormatsRead {
    char text[256] = "";

    FormatsRead()
    {
        std::size_t n = 0;
        for (std::size_t i = 0; i < picture_format_count; ++i) {
            const PictureFormatRow &row = picture_formats[i];
            if (!row.decode)
                continue;
            for (const char *part : {n > 0 ? ", " : "", row.listed}) {
                for (const char *p = part; *p && n + 1 < sizeof text; ++p)
                    text[n++] = *p;
            }
        }
        text[n] = '\0';
    }
};

}  // namespace

const PictureFormatRow *picture_format_row(PictureFormat format)
{
    // The rows stand in the enum's order, which the table made, after unknown.
    const std::size_t at = static_cast<std::size_t>(format);
    return at >= 1 && at <= picture_format_count ? &picture_formats[at - 1] : nullptr;
}

PictureFormat format_of_picture(const Bytes &b)
{
    for (std::size_t i = 0; i < picture_format_count; ++i) {
        if (picture_formats[i].recognised(b))
            return picture_formats[i].format;
    }
    return PictureFormat::unknown;
}

const char *format_name(PictureFormat format)
{
    const PictureFormatRow *row = picture_format_row(format);
    return row ? row->name : "";
}

bool format_read_here(PictureFormat format)
{
    const PictureFormatRow *row = picture_format_row(format);
    return row && row->decode;
}

const char *formats_read_here()
{
    static const FormatsRead list;
    return list.text;
}

}  // namespace kiromap
