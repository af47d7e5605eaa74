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

    // The stored quick-game preferences as table options.
    static RoomSettings storedSettings();
    // The payload of the search: the options and no seat.
    static nlohmann::json joinPayload(const RoomSettings& settings);
    // A chip amount as the server counts them: a whole number in range, or
    // nothing for a value that is not one.
    static std::optional<std::int64_t> wholeChips(double value);
};

}  // namespace okey
