#include "rds2cast/gif/gif_calls.h"

#include "system/loader/shared_library.h"

namespace rds2cast {

namespace {

// The two libraries, by the sonames the build linked against.
constexpr const char *gif_libraries[] = {KIROMAN_GD_SONAME, KIROMAN_FONTCONFIG_SONAME};

void fail(Failure &failure, const char *library, const char *why)
{
    failure.what = Failed::library_missing;
    failure.format = library;
    keep_reason(failure, why);
}

// A function of one of them; where it has none, the failure says which.
void *gif_call(void *const (&libraries)[2], int library, const char *name, Failure &failure)
{
    void *call = shared_library_function(libraries[library], name);
    if (!call && !failure)
        fail(failure, gif_libraries[library], name);
    return call;
}

}  // namespace

const GifCalls *gif_calls(Failure &failure)
{
    static GifCalls calls;
    static bool loaded = false;
    if (loaded)
        return &calls;
    const char *why = "";
    void *gd = load_shared_library(gif_libraries[0], why);
    void *fontconfig = gd ? load_shared_library(gif_libraries[1], why) : nullptr;
    if (!gd || !fontconfig) {
        fail(failure, gif_libraries[gd ? 1 : 0], why);
        return nullptr;
    }
    void *const libraries[2] = {gd, fontconfig};
#define KIROMAN_GIF_CALL(library, name) \
    calls.name = reinterpret_cast<decltype(&::name)>(gif_call(libraries, library, #name, failure));
    KIROMAN_GIF_CALLS(KIROMAN_GIF_CALL)
#undef KIROMAN_GIF_CALL
    loaded = !failure;
    return loaded ? &calls : nullptr;
}

}  // namespace rds2cast
