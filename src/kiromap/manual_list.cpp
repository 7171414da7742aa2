// Writes the table of kiromap's picture formats that its manual page holds,
// made from their rows at build time: each format, and what reads it in
// the Linux and the Windows build (a dash where none does).
//
//     kiromap_manual_list FILE
#include <cstdio>

namespace {

const char *reader(const char *library)
{
    return library[0] ? library : "\\(em";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
#define KIROMAP_PICTURE_FORMAT(name, shown, listed, recognised, library, decoder, windows_library, windows_decoder) \
    std::fprintf(out, ".It %s Ta %s Ta %s\n", listed, reader(library), reader(windows_library));
#include "kiromap/pictures/picture_formats.def"
#undef KIROMAP_PICTURE_FORMAT
    return std::fclose(out) == 0 ? 0 : 1;
}
