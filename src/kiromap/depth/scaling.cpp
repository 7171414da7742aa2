#include "kiromap/depth/scaling.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <new>

namespace kiromap {

Grid scale_grid(const Grid &source, int width, int height)
{
    if (source.width == width && source.height == height)
        return source;
    Grid scaled(width, height, 0);
    // The box filter, in the values as they are (a depth or a nearness, no
    // colour space): other filters ring past an edge, which would give a
    // step in depth a halo of levels it does not have.
    if (!stbir_resize_uint8_generic(source.cells.data(), source.width, source.height, 0, scaled.cells.data(), width,
                                    height, 0, 1, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                    STBIR_COLORSPACE_LINEAR, nullptr))
        throw std::bad_alloc();  // its only failure is a failed allocation
    return scaled;
}

}  // namespace kiromap
