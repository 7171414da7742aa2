/*
 * Opens four libraries at run time and fills one table of function pointers from them, shared by
 * the whole program. load_libav must have given true before anything is called through libav().
 * Success is remembered, so later calls return at once; a failure is not, so the next call tries
 * again from the start.
 */
#include "kiromap/libav/libav_calls.h"

#include "system/loader/shared_library.h"

namespace kiromap {

namespace {

// The four libraries, by the sonames the build found.
constexpr const char *libav_libraries[] = {KIROMAN_AVFORMAT_SONAME, KIROMAN_AVCODEC_SONAME, KIROMAN_AVUTIL_SONAME,
                                           KIROMAN_SWSCALE_SONAME};
// Must match the number of sonames above, whose order gives the library numbers used in
// KIROMAN_LIBAV_CALLS.
constexpr int libav_library_count = 4;

// Its pointers are null until load_libav fills them, and may be filled in part after a load that
// failed.
LibavCalls calls;

}  // namespace

bool load_libav(Failure &failure)
{
    static bool loaded = false;
    if (loaded)
        return true;
    void *libraries[libav_library_count] = {};
    if (!load_shared_libraries(libav_libraries, libav_library_count, libraries, failure))
        return false;
    // Shared by all the lookups and tested once after the last, so the table's expansion needs no
    // return of its own.
    Failure missing;
// Turns one table entry into one lookup: the number picks both the open library and its soname,
// #name gives the text to look up, and the cast gives the pointer the type declared in the
// headers.
#define KIROMAN_LIBAV_CALL(library, name)                                                                              \
    calls.name = reinterpret_cast<decltype(&::name)>(                                                                  \
        loaded_function(libraries[library], libav_libraries[library], #name, missing));
    KIROMAN_LIBAV_CALLS(KIROMAN_LIBAV_CALL)
#undef KIROMAN_LIBAV_CALL
    if (missing) {
        failure = missing;
        return false;
    }
    loaded = true;
    return true;
}

const LibavCalls &libav()
{
    return calls;
}

}  // namespace kiromap
