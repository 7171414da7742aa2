// The web player a page of rds2cast --html plays a cast with, as the build
// found it fetched from its npm package (src/rds2cast/player, a pinned
// version with its lock file, tools/fetch-player): its script, its style and
// its licence, embedded, so that the page holds all it needs and rds2cast.exe
// makes the same page. A build without it embeds nothing, and says so when a
// page is asked for.
#pragma once

#include <cstddef>

namespace rds2cast {

struct EmbeddedText {
    const char *text;
    std::size_t size;
};

struct PlayerAssets {
    bool embedded;
    EmbeddedText version;  // the package's
    EmbeddedText script;
    EmbeddedText style;
    EmbeddedText licence;
};

extern const PlayerAssets player_assets;

}  // namespace rds2cast
