/*
 * Turns the server's JSON into rows without throwing on odd input: a field that is missing or of
 * the wrong type keeps its default.
 */
#include "lobby/LeaderboardRow.h"

#include "lobby/QuickPlayRules.h"

namespace okey {

namespace {
std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

LeaderboardRow LeaderboardRow::read(const nlohmann::json& value) {
    LeaderboardRow row;
    if (!value.is_object()) return row;
    row.id = text(value, "_id");
    row.name = text(value, "name");
    row.photo = text(value, "photo");
    auto coin = value.find("coin");
    // The order of the tests matters: get<double>() runs only on a number, and an amount that
    // wholeChips() refuses leaves coin at 0.
    if (coin != value.end() && coin->is_number() && QuickPlayRules::wholeChips(coin->get<double>()))
        row.coin = coin->get<double>();
    return row;
}

std::vector<LeaderboardRow> LeaderboardRow::readList(const nlohmann::json& value) {
    std::vector<LeaderboardRow> rows;
    if (!value.is_array()) return rows;
    for (const auto& item : value)
        if (item.is_object()) rows.push_back(read(item));
    return rows;
}

LeaderboardRow::Badge LeaderboardRow::badgeFor(int place) {
    switch (place) {
        case 1: return {0xFFCC00, true};
        case 2: return {0xFFFFFF, true};
        case 3: return {0xDA9594, true};
        default: return {0x969696, false};
    }
}

}  // namespace okey
