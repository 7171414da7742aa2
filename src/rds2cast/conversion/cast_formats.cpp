/*
 * Builds the table of formats and answers questions about its rows. The table and the CastFormat
 * enum are both expanded from cast_formats.def, so a format's value is also its row's index. Each
 * row carries a function that makes its writer, which lets a caller go from an option to a row to
 * a writer without naming a writer class.
 */
#include "rds2cast/conversion/cast_formats.h"

#include "rds2cast/writers/animated_svg.h"
#include "rds2cast/writers/asciicast.h"
#include "rds2cast/writers/gif.h"
#include "rds2cast/writers/html.h"

#include <cstring>
#include <type_traits>

namespace rds2cast {

namespace {

// A picture's writer is made with its look, the others with the title.
template <class W>
std::unique_ptr<Writer> made_writer(const std::string &title, const GifLook &gif, std::size_t bound)
{
    // The branch not taken is never instantiated, so a writer needs only one of the two
    // constructors; one with both would get the look.
    if constexpr (std::is_constructible_v<W, const GifLook &, std::size_t>)
        return std::make_unique<W>(gif, bound);
    else
        return std::make_unique<W>(title, bound);
}

}  // namespace

const CastFormatRow cast_formats[] = {
#define KIROMAN_DEFAULT_CAST_FORMAT(name, needs, text, writer) \
    {CastFormat::name, #name, "", needs, text, made_writer<writer>, ""},
#define KIROMAN_CAST_FORMAT(name, option, needs, text, writer, usage, manual) \
    {CastFormat::name, #name, option, needs, text, made_writer<writer>, manual},
#include "rds2cast/conversion/cast_formats.def"
#undef KIROMAN_CAST_FORMAT
#undef KIROMAN_DEFAULT_CAST_FORMAT
};
const std::size_t cast_format_count = sizeof cast_formats / sizeof cast_formats[0];

const CastFormatRow &cast_format_row(CastFormat format)
{
    // The rows stand in the enum's order, which the table made.
    return cast_formats[static_cast<std::size_t>(format)];
}

const CastFormatRow *cast_format_asked(const char *argument)
{
    for (const CastFormatRow &row : cast_formats) {
        // The default format's option is empty and is passed over, so an empty argument asks for
        // no format.
        if (row.option[0] && std::strcmp(row.option, argument) == 0)
            return &row;
    }
    return nullptr;
}

bool cast_format_possible(const CastFormatRow &row)
{
    switch (row.needs) {
    case CastNeeds::gif_library:
        return gif_possible();
    case CastNeeds::web_player:
        return html_page_possible();
    case CastNeeds::nothing:
        break;
    }
    return true;
}

}  // namespace rds2cast
