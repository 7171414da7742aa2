#include "rds2cast/writers/player_assets.h"

const PlayerAssets player_assets = {false, {"", 0}, {"", 0}, {"", 0}, {"", 0}};
