#pragma once
// The outcome of one move of any seat (the payload of MOVE_COMPLETED), read
// with checks: each move type needs its own fields, and a result that lacks
// them, or names a seat or a tile that is none, is refused as a whole.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/Arrangement.h"
#include "rules/TileId.h"

namespace okey {

struct MoveResult {
    int moveType = 0;       // MOVE_TYPES of GameCoordinator
    unsigned turnSlot = 0;  // the seat that moved

    // 2 take: from the middle pile; the player's own draw names its tile by
    // id alone (takenId), any other take by record (takenBlock).
    bool random = false;
    nlohmann::json takenRaw;  // `takenBlock` as sent
    std::optional<Tile> takenBlock;
    // 1 discard.
    std::optional<Tile> givenBlock;
    // 3 open: every row of that kind now on the table.
    std::string openType;  // "set" or "double"
    MeldList openedHands;
    bool isRedo = false;
    bool isHarvested = false;
    std::string playerName;
    std::optional<long long> handScore;
    std::optional<long long> openedHandsNum;
    std::optional<long long> totalOpenedHandScore;
};

// mySeat: the local seat, which decides how a take names its tile. Move
// types the client does not know are read with their common fields only.
std::optional<MoveResult> parseMoveResult(const nlohmann::json& value, unsigned mySeat, std::string& error);

}  // namespace okey
