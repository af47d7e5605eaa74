/*
 * Turns stored numbers into quick play's entry check and its search payload.
 */
#include "lobby/QuickPlayRules.h"

#include <algorithm>
#include <cmath>

#include "shell/Chips.h"

namespace okey {

double QuickPlayRules::requiredChips(double storedEntry) {
    // Without this test an infinite entry would lock everybody out. A stored 200 gives 500, and
    // 2000 stays 2000.
    if (!std::isfinite(storedEntry)) return CHIPS_FLOOR;
    return std::max(CHIPS_FLOOR, storedEntry);
}

bool QuickPlayRules::hasEnoughChips(double coin, double storedEntry) {
    // NaN or infinite chips never pass.
    if (!std::isfinite(coin)) return false;
    return coin >= requiredChips(storedEntry);
}

std::optional<std::int64_t> QuickPlayRules::wholeChips(double value) { return Chips::whole(value); }

nlohmann::json QuickPlayRules::joinPayload(const RoomSettings& settings) {
    return {{"roomSettings", toJson(settings)}, {"slotId", nullptr}};
}

}  // namespace okey
