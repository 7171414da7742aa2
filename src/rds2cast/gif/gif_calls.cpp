#include "rds2cast/gif/gif_calls.h"

#include "system/loader/shared_library.h"

namespace rds2cast {

namespace {

// The two libraries, by the sonames the build linked against.
constexpr const char *gif_libraries[] = {KIROMAN_GD_SONAME, KIROMAN_FONTCONFIG_SONAME};

}  // namespace

const GifCalls *gif_calls(Failure &failure)
{
    static GifCalls calls;
    static bool loaded = false;
    if (loaded)
        return &calls;
    void *libraries[2] = {};
    if (!load_shared_libraries(gif_libraries, 2, libraries, failure))
        return nullptr;
#define KIROMAN_GIF_CALL(library, name)                                                                                \
    calls.name = reinterpret_cast<decltype(&::name)>(                                                                  \
        loaded_function(libraries[library], gif_libraries[library], #name, failure));
    KIROMAN_GIF_CALLS(KIROMAN_GIF_CALL)
#undef KIROMAN_GIF_CALL
    loaded = !failure;
    return loaded ? &calls : nullptr;
}

}  // namespace rds2cast
