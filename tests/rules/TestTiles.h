#pragma once
// Short names for tiles in the rule tests.

#include <initializer_list>
#include <vector>

#include "rules/BlockHelper.h"
#include "rules/TileId.h"

namespace okey::testing {

constexpr TileId tileId(unsigned colour, unsigned value, unsigned copy = 0) {
    return 26 * colour + 13 * copy + value - 1;
}
constexpr TileId K(unsigned v, unsigned copy = 0) { return tileId(BLACK_INDEX, v, copy); }
constexpr TileId B(unsigned v, unsigned copy = 0) { return tileId(BLUE_INDEX, v, copy); }
constexpr TileId R(unsigned v, unsigned copy = 0) { return tileId(RED_INDEX, v, copy); }
constexpr TileId Y(unsigned v, unsigned copy = 0) { return tileId(YELLOW_INDEX, v, copy); }
constexpr TileId W1 = FIRST_WILD_ID;
constexpr TileId W2 = LAST_TILE_ID;

// An okey face that none of the test hands hold as a numbered tile matters
// only for fake okeys, which play as their own face anyway.
constexpr OkeyFace TEST_OKEY{13, YELLOW_INDEX};

inline std::vector<Tile> tilesOf(const std::vector<TileId>& ids, OkeyFace okey = TEST_OKEY) {
    std::vector<Tile> tiles;
    for (TileId id : ids) tiles.push_back(*BlockHelper::tileByIndex(id, okey));
    return tiles;
}

}  // namespace okey::testing
