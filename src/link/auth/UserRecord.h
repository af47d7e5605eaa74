#pragma once
// The server's user object as the store keeps it: read-only views of the
// fields the client uses, each with its value when the field is missing or
// of the wrong type. The object itself stays whole (fields unknown here are
// kept), because every sign-in and user information reply replaces it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

class UserRecord {
public:
    static constexpr double DEFAULT_TARGET_EXP = 1000;

    UserRecord() = default;
    // Anything but an object reads as no user.
    explicit UserRecord(nlohmann::json value);

    // A user object a sign-in may store.
    static bool isUsable(const nlohmann::json& value) { return value.is_object(); }

    bool exists() const { return value_.is_object(); }
    const nlohmann::json& value() const { return value_; }

    std::string id() const;  // "_id"; "0" when missing
    std::string name() const;
    std::string photo() const;
    double coin() const;
    double level() const;
    double currentExp() const;
    double targetExp() const;
    std::vector<std::string> friends() const;
    bool isFriend(const std::string& playerId) const;

    double gameCount() const;
    double wonCount() const;
    bool showTutorial() const;

    bool notificationSetting() const;  // general_settings.notification, true when missing
    bool invitationSetting() const;
    bool friendRequestSetting() const;

    bool isAssist() const;
    bool isFolding() const;
    bool isTeam() const;
    // table_settings.min_coin; the smallest entry chips of the moment when missing.
    double minCoin(double defaultMinCoin) const;
    double turns() const;

    std::optional<std::string> coinBonusTime() const;
    std::optional<std::string> lastDailyBonusTime() const;
    // notifications.show_level_up.bonus_coin when a level-up is to be announced.
    std::optional<double> levelUpBonus() const;

private:
    const nlohmann::json* at(std::initializer_list<const char*> path) const;
    double number(std::initializer_list<const char*> path, double fallback) const;
    bool boolean(std::initializer_list<const char*> path, bool fallback) const;
    std::string text(std::initializer_list<const char*> path, std::string fallback) const;
    std::optional<std::string> optionalText(std::initializer_list<const char*> path) const;

    nlohmann::json value_;
};

}  // namespace okey
