// The Linux build's decoders: a library of Debian's, with its security
// support, for every format.
#include "kiromap/pictures/picture_decoders.h"

namespace kiromap {

// True for just the formats that decode_picture below has a case for; a format added to one switch
// has to be added to the other, and to the text of formats_read_here.
bool format_read_here(PictureFormat format)
{
    switch (format) {
    case PictureFormat::png:
    case PictureFormat::jpeg:
    case PictureFormat::gif:
    case PictureFormat::bmp:
    case PictureFormat::pnm:
    case PictureFormat::pam:
    case PictureFormat::webp:
    case PictureFormat::tiff:
        return true;
    default:
        return false;
    }
}

const char *formats_read_here()
{
    return "PNG, JPEG, GIF, BMP, PNM (PBM, PGM, PPM), PAM, WebP, TIFF";
}

void decode_picture(PictureFormat format, const DecodeJob &job, PictureRead &read)
{
    switch (format) {
    case PictureFormat::png:
        decode_png(job, read);
        break;
    case PictureFormat::jpeg:
        decode_jpeg(job, read);
        break;
    case PictureFormat::gif:
        decode_gif(job, read);
        break;
    case PictureFormat::webp:
        decode_webp(job, read);
        break;
    case PictureFormat::tiff:
        decode_tiff(job, read);
        break;
    // One decoder serves these three, so it is given the format as well; find is left null, for
    // libavcodec's own lookup.
    case PictureFormat::bmp:
    case PictureFormat::pnm:
    case PictureFormat::pam:
        decode_netpbm_or_bmp(format, job, read);
        break;
    default:
        // Only the failure is set: the size in read stays as it was and the sink gets no frame.
        read.failure.what = Failed::format_not_read;
        break;
    }
}

}  // namespace kiromap
