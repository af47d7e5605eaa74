#pragma once
// Tiles and the okey choice as they travel between client and server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/TileId.h"

namespace okey {

// The server's choice for one hand. A bot request adds the tile offered to
// the bot, of which only the id is read.
struct OkeySelection {
    OkeyFace indicator;
    OkeyFace okey;
    std::optional<TileId> givenBlock;
};

// A tile as carried in moves: colorIndex, value, isFakeOkey, isOkey, rawIndex.
nlohmann::ordered_json toTileRecord(const Tile& tile);

// Reads `indicator`, `okey` (each value 1..13, colorIndex 0..3) and an
// optional `givenBlock` whose rawIndex must be a tile id. On failure returns
// nothing and says why.
std::optional<OkeySelection> parseOkeySelection(const nlohmann::json& value, std::string& error);

// A list of tile ids (0..105). On failure returns nothing and says why.
std::optional<std::vector<std::int64_t>> parseTileIds(const nlohmann::json& value, std::string& error);

}  // namespace okey
