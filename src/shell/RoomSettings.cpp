/*
 * Carries the table options between the stored settings, the server's JSON and the texts on
 * screen. stored and store go through the OptionsPool accessors, so defaults and write rules stay
 * there. parseRoomSettings returns a complete record or none at all, and toJson writes the same
 * field names back.
 */
#include "shell/RoomSettings.h"

#include <cmath>
#include <limits>

#include "shell/Chips.h"
#include "shell/JsonFields.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {

using Json = nlohmann::json;

using fields::readBool;
using fields::readInt;

}  // namespace

// The stage is left empty, since it is no stored preference.
RoomSettings RoomSettings::stored() {
    RoomSettings s;
    s.is_assist = OptionsPool::ASSISTS();
    s.is_folding = OptionsPool::FOLDING();
    s.is_team = OptionsPool::TEAM();
    // The stored entry is whole already; the game's smallest entry, which
    // stands in for a missing one, is the server's and is checked too.
    s.min_coin = Chips::whole(OptionsPool::MIN_COIN()).value_or(0);
    s.turns = OptionsPool::TURNS();
    return s;
}

// Each setter decides for itself: an unchanged value is not written, and a refused entry leaves
// the old one while the other fields are still stored.
void RoomSettings::store() const {
    OptionsPool::setASSISTS(is_assist);
    OptionsPool::setFOLDING(is_folding);
    OptionsPool::setTEAM(is_team);
    OptionsPool::setMIN_COIN(static_cast<double>(min_coin));
    OptionsPool::setTURNS(turns);
}

const std::string& RoomSettings::teamText() const {
    const auto& L = LanguageSelector::GAME_SCREEN.LABELS;
    return is_team ? L.TEAM_ENABLED.text() : L.TEAM_DISABLED.text();
}

const std::string& RoomSettings::assistText() const {
    const auto& L = LanguageSelector::GAME_SCREEN.LABELS;
    return is_assist ? L.ASSIST_ENABLED.text() : L.ASSIST_DISABLED.text();
}

const std::string& RoomSettings::foldText() const {
    const auto& L = LanguageSelector::GAME_SCREEN.LABELS;
    return is_folding ? L.FOLD_ENABLED.text() : L.FOLD_DISABLED.text();
}

std::optional<std::string> RoomSettings::stageText() const {
    // The empty test must come first, because reading an empty optional is undefined. Stage 2
    // gives "2. Aşama".
    if (!stage || *stage == 0) return std::nullopt;
    return std::to_string(*stage) + ". Aşama";
}

std::string RoomSettings::roundText(std::uint32_t round) const {
    return std::to_string(round) + "/" + std::to_string(turns);
}

double RoomSettings::leastEntry(double hands) {
    const double least = StaticPool::GAME_STATICS.MIN_COIN;
    // With a smallest entry of 100, 3 hands give 27 * 100 = 2700. For 0 hands the product is 0 and
    // max lifts it to 100.
    return std::max(least, hands * hands * hands * least);
}

std::optional<RoomSettings> parseRoomSettings(const Json& value, std::string& error) {
    if (!value.is_object()) {
        error = "room settings are not an object";
        return std::nullopt;
    }
    RoomSettings s;
    std::optional<std::int64_t> minCoin, turns;
    // The checks run left to right and stop at the first failure, so later fields are not looked
    // at.
    if (!readBool(value, "is_assist", s.is_assist, error) || !readBool(value, "is_folding", s.is_folding, error) ||
        !readBool(value, "is_team", s.is_team, error) || !readInt(value, "turns", turns, error) ||
        !readInt(value, "stage", s.stage, error))
        return std::nullopt;
    // The entry chips by the one rule of chip amounts.
    if (auto coin = value.find("min_coin"); coin != value.end() && !coin->is_null()) {
        minCoin = Chips::whole(*coin);
        if (!minCoin) {
            error = "`min_coin` is no chip amount";
            return std::nullopt;
        }
    }
    // Checked while still 64 bits wide: narrowed first, 4294967296 would turn into a plausible 0.
    if (turns && (*turns < 0 || *turns > std::numeric_limits<std::uint32_t>::max())) {
        error = "`turns` is out of range";
        return std::nullopt;
    }
    // Absent or null entry chips are no error and become 0, as an absent number of hands does.
    s.min_coin = minCoin.value_or(0);
    s.turns = static_cast<std::uint32_t>(turns.value_or(0));
    return s;
}

// ordered_json keeps the fields in the order they are assigned here; plain nlohmann::json would
// sort them by name.
nlohmann::ordered_json toJson(const RoomSettings& s) {
    nlohmann::ordered_json j;
    j["is_assist"] = s.is_assist;
    j["is_folding"] = s.is_folding;
    j["is_team"] = s.is_team;
    j["min_coin"] = s.min_coin;
    j["turns"] = s.turns;
    if (s.stage) j["stage"] = *s.stage;
    return j;
}

}  // namespace okey
