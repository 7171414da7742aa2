/*
 * Defines the player as not embedded, its texts all empty.
 */
#include "rds2cast/writers/player_assets.h"

namespace rds2cast {

const PlayerAssets player_assets = {false, {"", 0}, {"", 0}, {"", 0}, {"", 0}};

}  // namespace rds2cast
