#include "lobby/QuickPlayRules.h"

#include <algorithm>
#include <cmath>

#include "shell/OptionsPool.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
// Beyond this a double no longer holds every whole number.
constexpr double MAX_CHIPS = 9.0e15;
}  // namespace

double QuickPlayRules::requiredChips(double storedEntry) {
    if (!std::isfinite(storedEntry)) return CHIPS_FLOOR;
    return std::max(CHIPS_FLOOR, storedEntry);
}

bool QuickPlayRules::hasEnoughChips(double coin, double storedEntry) {
    if (!std::isfinite(coin)) return false;
    return coin >= requiredChips(storedEntry);
}

std::optional<std::int64_t> QuickPlayRules::wholeChips(double value) {
    if (!std::isfinite(value) || value < 0 || value > MAX_CHIPS) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(value));
}

RoomSettings QuickPlayRules::storedSettings() {
    RoomSettings s;
    s.is_assist = OptionsPool::ASSISTS();
    s.is_folding = OptionsPool::FOLDING();
    s.is_team = OptionsPool::TEAM();
    s.min_coin = wholeChips(OptionsPool::MIN_COIN())
                     .value_or(wholeChips(StaticPool::GAME_STATICS.MIN_COIN).value_or(0));
    s.turns = OptionsPool::TURNS();
    return s;
}

nlohmann::json QuickPlayRules::joinPayload(const RoomSettings& settings) {
    return {{"roomSettings", toJson(settings)}, {"slotId", nullptr}};
}

}  // namespace okey
