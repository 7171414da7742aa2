// The functions of libgd and fontconfig that a GIF is drawn with, loaded
// with the first GIF rather than linked: a cast, an SVG or a page never
// loads libgd and the some fifty libraries it links, which would take twice
// the memory the rest of rds2cast holds.
#pragma once

#include "results/outcome.h"

#include <fontconfig/fontconfig.h>
#include <gd.h>

namespace rds2cast {

// Each with the library it is in: 0 libgd, 1 fontconfig.
#define KIROMAN_GIF_CALLS(X)                                                                                           \
    X(0, gdImageCreate)                                                                                                \
    X(0, gdImageCreateTrueColor)                                                                                       \
    X(0, gdImageDestroy)                                                                                               \
    X(0, gdImageColorAllocate)                                                                                         \
    X(0, gdImageColorTransparent)                                                                                      \
    X(0, gdImageSetPixel)                                                                                              \
    X(0, gdImageStringFTEx)                                                                                            \
    X(0, gdImageGifAnimBeginCtx)                                                                                       \
    X(0, gdImageGifAnimAddCtx)                                                                                         \
    X(0, gdImageGifAnimEndCtx)                                                                                         \
    X(0, gdFontCacheShutdown)                                                                                          \
    X(1, FcNameParse)                                                                                                  \
    X(1, FcConfigSubstitute)                                                                                           \
    X(1, FcDefaultSubstitute)                                                                                          \
    X(1, FcFontMatch)                                                                                                  \
    X(1, FcFreeTypeQuery)                                                                                              \
    X(1, FcPatternDestroy)                                                                                             \
    X(1, FcPatternGetInteger)                                                                                          \
    X(1, FcPatternGetString)                                                                                           \
    X(1, FcStrCmpIgnoreCase)                                                                                           \
    X(1, FcFini)

struct GifCalls {
#define KIROMAN_GIF_CALL(library, name)                                                                                \
    using name##_call = decltype(&::name);                                                                             \
    name##_call name = nullptr;
    KIROMAN_GIF_CALLS(KIROMAN_GIF_CALL)
#undef KIROMAN_GIF_CALL
};

// The calls, loaded once for the run; nullptr where a library or one of its
// functions is missing, the failure then saying which (library_missing,
// the library's soname in its format), in the loader's words.
const GifCalls *gif_calls(Failure &failure);

}  // namespace rds2cast
