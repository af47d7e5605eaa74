/*
 * Reads fields out of a user's JSON object and gives a default for those that are absent or of the
 * wrong type. Getters name a key path; at() walks it, and number(), boolean(), text() and
 * optionalText() check the type found and choose between the value and the fallback. Nothing is
 * cached, so a getter reads the stored object at the moment of the call.
 */
#include "link/auth/UserRecord.h"

#include <algorithm>
#include <cmath>

namespace okey {

UserRecord::UserRecord(nlohmann::json value) {
    // For any other input value_ keeps its default JSON null, on which at() fails at the first
    // key, so the getters return their fallbacks.
    if (value.is_object()) value_ = std::move(value);
}

// The result points into value_ and is valid only while this record is neither changed nor
// destroyed. A null on the path counts as missing: with "extra" set to null, the path extra,
// game_count gives nullptr.
const nlohmann::json* UserRecord::at(std::initializer_list<const char*> path) const {
    const nlohmann::json* node = &value_;
    for (const char* key : path) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end() || it->is_null()) return nullptr;
        node = &*it;
    }
    return node;
}

double UserRecord::number(std::initializer_list<const char*> path, double fallback) const {
    const nlohmann::json* v = at(path);
    // Text is not parsed: a coin stored as "250" yields the fallback.
    if (!v || !v->is_number()) return fallback;
    double d = v->get<double>();
    return std::isfinite(d) ? d : fallback;
}

bool UserRecord::boolean(std::initializer_list<const char*> path, bool fallback) const {
    const nlohmann::json* v = at(path);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string UserRecord::text(std::initializer_list<const char*> path, std::string fallback) const {
    const nlohmann::json* v = at(path);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

// Lets callers tell a missing text from a stored empty one, which text() with an empty fallback
// cannot.
std::optional<std::string> UserRecord::optionalText(std::initializer_list<const char*> path) const {
    const nlohmann::json* v = at(path);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::string UserRecord::id() const {
    const nlohmann::json* v = at({"_id"});
    if (v && v->is_string()) return v->get<std::string>();
    // An integer id is written as its digits, so 42 becomes "42"; a fractional number falls
    // through to "0".
    if (v && v->is_number_integer()) return v->dump();
    return "0";
}

std::string UserRecord::name() const { return text({"name"}, ""); }
std::string UserRecord::photo() const { return text({"photo"}, ""); }
double UserRecord::coin() const { return number({"coin"}, 0); }
double UserRecord::level() const { return number({"level"}, 0); }
double UserRecord::currentExp() const { return number({"current_exp"}, 0); }
double UserRecord::targetExp() const { return number({"target_exp"}, DEFAULT_TARGET_EXP); }

std::vector<std::string> UserRecord::friends() const {
    std::vector<std::string> ids;
    const nlohmann::json* list = at({"friends"});
    if (!list || !list->is_array()) return ids;
    for (const auto& entry : *list)
        if (entry.is_string()) ids.push_back(entry.get<std::string>());
    return ids;
}

bool UserRecord::isFriend(const std::string& playerId) const {
    auto ids = friends();
    return std::find(ids.begin(), ids.end(), playerId) != ids.end();
}

double UserRecord::gameCount() const { return number({"extra", "game_count"}, 0); }
double UserRecord::wonCount() const { return number({"extra", "won_count"}, 0); }
bool UserRecord::showTutorial() const { return boolean({"extra", "show_tutorial"}, false); }

// boolean() accepts only true or false, so a stored 1 also reads as the default.
bool UserRecord::notificationSetting() const { return boolean({"general_settings", "notification"}, true); }
bool UserRecord::invitationSetting() const { return boolean({"general_settings", "invitation"}, false); }
bool UserRecord::friendRequestSetting() const { return boolean({"general_settings", "friend_request"}, false); }

bool UserRecord::isAssist() const { return boolean({"table_settings", "is_assist"}, false); }
bool UserRecord::isFolding() const { return boolean({"table_settings", "is_folding"}, false); }
bool UserRecord::isTeam() const { return boolean({"table_settings", "is_team"}, false); }
double UserRecord::minCoin(double defaultMinCoin) const { return number({"table_settings", "min_coin"}, defaultMinCoin); }
double UserRecord::turns() const { return number({"table_settings", "turns"}, 0); }

std::optional<std::string> UserRecord::coinBonusTime() const { return optionalText({"timers", "coin_bonus_time"}); }
std::optional<std::string> UserRecord::lastDailyBonusTime() const {
    return optionalText({"timers", "last_daily_bonus_time"});
}

std::optional<double> UserRecord::levelUpBonus() const {
    const nlohmann::json* notice = at({"notifications", "show_level_up"});
    // A missing, null or false notice means nothing to announce. With true, the longer path below
    // stops at the Boolean and gives 0; with an object whose bonus_coin is 500 it gives 500.
    if (!notice || (notice->is_boolean() && !notice->get<bool>())) return std::nullopt;
    return number({"notifications", "show_level_up", "bonus_coin"}, 0);
}

}  // namespace okey
