// The table of rds2cast's output formats (cast_formats.def): a row each,
// which the conversion makes its writer from, the command line asks for by
// its option, and --help and the manual page list.
#pragma once

#include "rds2cast/writers/gif.h"
#include "rds2cast/writers/writer.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rds2cast {

enum class CastFormat {
#define KIROMAN_DEFAULT_CAST_FORMAT(name, needs, text, writer) name,
#define KIROMAN_CAST_FORMAT(name, option, needs, text, writer, usage, manual) name,
#include "rds2cast/conversion/cast_formats.def"
#undef KIROMAN_CAST_FORMAT
#undef KIROMAN_DEFAULT_CAST_FORMAT
};

// What a build must hold to make a format: libgd (with fontconfig) for a
// picture, the fetched web player for a page.
enum class CastNeeds { nothing, gif_library, web_player };

// A format's writer, for the cast's title or a picture's look, within the
// bound.
using MakeWriter = std::unique_ptr<Writer>(const std::string &title, const GifLook &gif, std::size_t bound);

struct CastFormatRow {
    CastFormat format;
    const char *name;
    const char *option;  // "" for the format made when no option asks for another
    CastNeeds needs;
    bool text;  // a terminal may be given it
    MakeWriter *make_writer;
    const char *manual;  // the manual page's words for its option
};

extern const CastFormatRow cast_formats[];
extern const std::size_t cast_format_count;

const CastFormatRow &cast_format_row(CastFormat format);
// The row whose option the argument is, or none.
const CastFormatRow *cast_format_asked(const char *argument);
// Whether this build holds what the format needs.
bool cast_format_possible(const CastFormatRow &row);

}  // namespace rds2cast
