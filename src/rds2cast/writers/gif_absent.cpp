/*
 * Answers that no GIF can be made, and fails with an emptied output.
 */
#include "rds2cast/writers/gif.h"

namespace rds2cast {

bool gif_possible()
{
    return false;
}

Failure make_gif(const GifFrames &, const Picture &, const GifLook &, std::size_t, std::string &out)
{
    out.clear();
    return failure_of(Failed::output_too_large);
}

}  // namespace rds2cast
