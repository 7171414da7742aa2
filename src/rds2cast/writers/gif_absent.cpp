#include "rds2cast/writers/gif.h"

namespace rds2cast {

bool gif_possible()
{
    return false;
}

Written make_gif(const GifFrames &, const Picture &, const GifLook &, std::size_t, std::string &out, std::string &)
{
    out.clear();
    return Written::too_large;
}

}  // namespace rds2cast
