/*
 * Turns tile ids into tiles and compares faces by arithmetic on the id. A list of ids goes through
 * checkHand first, and only an accepted list is decoded, id by id, through tileByIndex; a refused
 * one comes back as a reason with no tiles. No state is kept between calls.
 */
#include "rules/BlockHelper.h"

#include <bitset>

namespace okey {

std::optional<TileFace> BlockHelper::getValueAndColor(TileId id) {
    if (id > LAST_TILE_ID) return std::nullopt;
    TileFace face;
    if (id > LAST_NUMBERED_ID) {
        face.isOkey = true;
        return face;
    }
    // With 13 values and 26 tiles per colour, id 30 gives 30 % 13 + 1 = 5 and 30 / 26 = 1.
    face.value = id % MAX_VALUE + 1;
    face.colorIndex = id / TILES_PER_COLOR;
    return face;
}

bool BlockHelper::equalRawIndex(TileId a, TileId b) {
    if (a > LAST_NUMBERED_ID || b > LAST_NUMBERED_ID) return false;
    return a / TILES_PER_COLOR == b / TILES_PER_COLOR && a % MAX_VALUE == b % MAX_VALUE;
}

bool BlockHelper::isEquals(const Tile& a, const Tile& b) {
    // A wild matches everything, so this relation is not transitive: a 5 equals a wild and the
    // wild equals a 9, yet 5 and 9 differ.
    if (a.isOkey || b.isOkey) return true;
    return a.value == b.value && a.colorIndex == b.colorIndex;
}

std::optional<Tile> BlockHelper::tileByIndex(std::int64_t id, OkeyFace okey) {
    // Tested before the cast, which could wrap a large id into the valid range.
    if (!isTileId(id)) return std::nullopt;
    Tile tile;
    tile.rawIndex = static_cast<TileId>(id);
    if (isWildId(tile.rawIndex)) {
        tile.value = okey.value;
        tile.colorIndex = okey.colorIndex;
        tile.isOkey = true;
        tile.isClosed = true;
        return tile;
    }
    tile.value = tile.rawIndex % MAX_VALUE + 1;
    tile.colorIndex = tile.rawIndex / TILES_PER_COLOR;
    tile.isFakeOkey = okey.value == tile.value && okey.colorIndex == tile.colorIndex;
    return tile;
}

std::string BlockHelper::checkHand(std::span<const std::int64_t> ids, std::size_t maxTiles) {
    if (ids.size() > maxTiles) {
        return "hand of " + std::to_string(ids.size()) + " tiles, more than " +
               std::to_string(maxTiles);
    }
    std::bitset<LAST_TILE_ID + 1> seen;
    for (std::int64_t id : ids) {
        // The range test comes first because std::bitset::test throws on an index past its end.
        if (!isTileId(id)) return "tile id " + std::to_string(id) + " out of range";
        if (seen.test(static_cast<std::size_t>(id))) {
            return "tile id " + std::to_string(id) + " repeated";
        }
        seen.set(static_cast<std::size_t>(id));
    }
    return {};
}

HandTiles BlockHelper::tilesByRawHand(std::span<const std::int64_t> ids, OkeyFace okey,
                                      std::size_t maxTiles) {
    HandTiles out;
    out.error = checkHand(ids, maxTiles);
    if (!out.ok()) return out;
    out.tiles.reserve(ids.size());
    // The dereference relies on checkHand having put each id through the same isTileId test.
    for (std::int64_t id : ids) out.tiles.push_back(*tileByIndex(id, okey));
    return out;
}

HandTiles BlockHelper::tilesByRawHand(std::span<const TileId> ids, OkeyFace okey,
                                      std::size_t maxTiles) {
    std::vector<std::int64_t> wide(ids.begin(), ids.end());
    return tilesByRawHand(std::span<const std::int64_t>(wide), okey, maxTiles);
}

std::vector<TileId> BlockHelper::rawHandByTiles(std::span<const Tile> tiles) {
    std::vector<TileId> ids;
    ids.reserve(tiles.size());
    for (const Tile& t : tiles) ids.push_back(t.rawIndex);
    return ids;
}

}  // namespace okey
