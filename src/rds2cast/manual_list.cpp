// Writes the list of rds2cast's formats that its manual page holds, made
// from their table at build time: an item for each format an option asks
// for.
//
//     rds2cast_manual_list FILE
#include "rds2cast/conversion/cast_formats.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    for (std::size_t i = 0; i < rds2cast::cast_format_count; ++i) {
        const rds2cast::CastFormatRow &row = rds2cast::cast_formats[i];
        if (row.option[0])
            std::fprintf(out, ".It Cm %s\n%s\n", row.option, row.manual);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
