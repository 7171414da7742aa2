// A picture's format, told by its first bytes alone: a file's name says
// nothing of what it holds. The formats are the rows of one table
// (picture_formats.def): each its name, its recogniser, and what reads it
// in this build, its library and its decoder.
#pragma once

#include "kiromap/input/input.h"

#include <cstddef>

namespace kiromap {

enum class PictureFormat {
    unknown,
#define KIROMAP_PICTURE_FORMAT(name, shown, listed, recognised, library, decoder, windows_library, windows_decoder) \
    name,
#include "kiromap/pictures/picture_formats.def"
#undef KIROMAP_PICTURE_FORMAT
};

struct DecodeJob;
struct PictureRead;
using PictureDecoder = void(PictureFormat format, const DecodeJob &job, PictureRead &read);

struct PictureFormatRow {
    PictureFormat format;
    const char *name;    // its own name, as its users call it ("PNG", "WebP")
    const char *listed;  // as the list of the formats read names it
    bool (*recognised)(const Bytes &bytes);
    const char *library;     // what reads it in this build; "" for none
    PictureDecoder *decode;  // this build's decoder; none where it reads it not
};

extern const PictureFormatRow picture_formats[];
extern const std::size_t picture_format_count;

// A format's row; none for an unknown one.
const PictureFormatRow *picture_format_row(PictureFormat format);

PictureFormat format_of_picture(const Bytes &bytes);

// The format's own name; "" for an unknown one.
const char *format_name(PictureFormat format);

// Whether this build reads the format, and the list of those it reads, as
// the messages name them ("PNG, JPEG, ...").
bool format_read_here(PictureFormat format);
const char *formats_read_here();

}  // namespace kiromap
