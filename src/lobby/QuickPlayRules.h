#pragma once
// What quick play asks of the player and sends: the chips it needs and the
// table preferences as the server takes them.

#include <nlohmann/json.hpp>

#include "table/TableRecords.h"

namespace okey {

class QuickPlayRules {
public:
    // The least entry quick play lets a player search with, whatever the
    // stored entry says.
    static constexpr double CHIPS_FLOOR = 500;

    // The chips a search needs: the greater of the floor and the stored entry.
    static double requiredChips(double storedEntry);
    static bool hasEnoughChips(double coin, double storedEntry);

    // The payload of the search: the options (RoomSettings::stored()) and no seat.
    static nlohmann::json joinPayload(const RoomSettings& settings);
    // A chip amount by the game's one rule (Chips::whole).
    static std::optional<std::int64_t> wholeChips(double value);
};

}  // namespace okey
