#include "kiromap/libav/libav_calls.h"

#include "system/loader/shared_library.h"

namespace kiromap {

namespace {

// The four libraries, by the sonames the build found.
constexpr const char *libav_libraries[] = {KIROMAN_AVFORMAT_SONAME, KIROMAN_AVCODEC_SONAME, KIROMAN_AVUTIL_SONAME,
                                           KIROMAN_SWSCALE_SONAME};
constexpr int libav_library_count = 4;

LibavCalls calls;

void fail(Failure &failure, const char *library, const char *why)
{
    failure.what = Failed::library_missing;
    failure.format = library;
    keep_reason(failure, why);
}

}  // namespace

bool load_libav(Failure &failure)
{
    static bool loaded = false;
    if (loaded)
        return true;
    void *libraries[libav_library_count] = {};
    for (int i = 0; i < libav_library_count; ++i) {
        const char *why = "";
        libraries[i] = load_shared_library(libav_libraries[i], why);
        if (!libraries[i]) {
            fail(failure, libav_libraries[i], why);
            return false;
        }
    }
    Failure missing;
#define KIROMAN_LIBAV_CALL(library, name)                                                                              \
    calls.name = reinterpret_cast<decltype(&::name)>(shared_library_function(libraries[library], #name));              \
    if (!calls.name && !missing)                                                                                       \
        fail(missing, libav_libraries[library], #name);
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
