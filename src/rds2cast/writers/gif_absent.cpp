#include "rds2cast/writers/gif.h"

bool gif_possible()
{
    return false;
}

GifEnd make_gif(const GifFrames &, const Picture &, const GifLook &, std::size_t, std::string &out)
{
    out.clear();
    return GifEnd::too_large;
}
