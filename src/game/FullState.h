#pragma once
// The whole table as the server sends it after a reconnection, an undo or
// on request, read with checks: every field that is present but malformed
// (a seat that is no seat, a tile id that is no tile, a discard list that is
// not four piles) is logged and left out, so it is not applied.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/Arrangement.h"
#include "rules/TileRecord.h"

namespace okey {

struct FullState {
    bool noRoom = false;
    // The hand with its faces and thresholds; applied together or not at all.
    std::optional<std::vector<TileId>> hand;
    std::optional<OkeySelection> selection;
    std::optional<unsigned> openingThreshold;
    std::optional<unsigned> openingDoubleThreshold;
    // Each seat's discards by seat number, bottom first.
    std::optional<std::array<std::vector<TileId>, 4>> discardedSlots;
    std::optional<MeldList> openedSet;
    std::optional<MeldList> openedDouble;
    std::optional<unsigned> turnSlot;
    bool unified = false;
    std::optional<double> turnTime;
    std::optional<long long> redoCount;
    bool firstTurn = false;  // false when absent
    std::optional<bool> leftDrawn;
    std::optional<bool> blockDrawn;
    std::optional<bool> alreadyOpened;
    std::optional<std::string> customData;

    // What was left out, and why.
    std::vector<std::string> errors;
};

// Nothing only when the value is not an object at all.
std::optional<FullState> parseFullState(const nlohmann::json& value);

}  // namespace okey
