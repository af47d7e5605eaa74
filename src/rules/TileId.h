#pragma once
// The tile ids shared by hands, table melds, discards, moves and the widget
// registry, and the plain face data that every rule reads.

#include <cstdint>

namespace okey {

using TileId = std::uint32_t;

constexpr TileId LAST_NUMBERED_ID = 103;
constexpr TileId FIRST_WILD_ID = 104;
constexpr TileId LAST_TILE_ID = 105;
// Placeholders, never passed through the tile factory.
constexpr TileId PILE_PLACEHOLDER_ID = 999;          // face-down tile of the draw pile
constexpr TileId INDICATOR_PLACEHOLDER_ID = 0xFFFFFFFFu;  // indicator widget, tile flying to a seat

constexpr unsigned BLACK_INDEX = 0;
constexpr unsigned BLUE_INDEX = 1;
constexpr unsigned RED_INDEX = 2;
constexpr unsigned YELLOW_INDEX = 3;
constexpr unsigned COLOR_COUNT = 4;
constexpr unsigned MAX_VALUE = 13;
constexpr unsigned TILES_PER_COLOR = 26;

// A hand never holds more than this many tiles in play.
constexpr unsigned MAX_HAND_TILES = 22;

constexpr bool isTileId(std::int64_t id) { return id >= 0 && id <= LAST_TILE_ID; }
constexpr bool isNumberedId(TileId id) { return id <= LAST_NUMBERED_ID; }
constexpr bool isWildId(TileId id) { return id == FIRST_WILD_ID || id == LAST_TILE_ID; }

// The okey face the wild tiles take for one hand, as the server sends it.
struct OkeyFace {
    unsigned value = 0;
    unsigned colorIndex = 0;
    bool operator==(const OkeyFace&) const = default;
};

// The face fields of a tile. The widget holds one; the searches take lists
// of them. A wild tile's value and colour are whatever it currently stands for.
struct Tile {
    unsigned value = 0;
    unsigned colorIndex = 0;
    TileId rawIndex = 0;
    bool isOkey = false;
    bool isFakeOkey = false;
    bool isClosed = false;
    bool operator==(const Tile&) const = default;
};

}  // namespace okey
