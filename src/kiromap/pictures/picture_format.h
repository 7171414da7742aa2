// A picture's format, told by its first bytes alone: a file's name says
// nothing of what it holds.
#pragma once

#include "kiromap/input/input.h"

namespace kiromap {

enum class PictureFormat {
    unknown,
    png,
    jpeg,
    gif,
    bmp,
    pnm,  // the netpbm pictures, P1 to P6
    pam,  // P7
    webp,
    tiff,
    // Known by their first bytes, read by no build.
    svg,
    xpm,
    ico,
    heif,
    jpeg_2000,
    jpeg_xl,
    psd,
    qoi,
    pdf,
};

PictureFormat format_of_picture(const Bytes &bytes);

// The format's own name, as its users call it ("PNG", "WebP").
const char *format_name(PictureFormat format);

// Whether this build reads the format, and the list of those it reads, as
// the messages name them ("PNG, JPEG, ...").
bool format_read_here(PictureFormat format);
const char *formats_read_here();

}  // namespace kiromap
