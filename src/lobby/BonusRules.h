#pragma once
// The timing rules of the free chips: the count-down text of the bonus
// button and whether the automatic daily bonus is due today.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace okey {

class BonusRules {
public:
    // HH:MM:SS of the time left: the whole hours modulo 24, the minutes and
    // the seconds, each with two digits; no time left reads 00:00:00.
    static std::string countdownText(int64_t remainingMs);
    // The automatic daily bonus is due when the stored last bonus time is a
    // date-time whose calendar date is not today's, both in UTC: the server
    // counts its days in UTC and cannot know the device's zone, so the client
    // counts the same days and asks exactly when the server gives (a trip or
    // a change of the clocks cannot make it ask in vain or miss a day). A
    // missing or unreadable time is not due: the server is asked only on a
    // known date.
    static bool isDailyBonusDue(const nlohmann::json& lastDailyBonusTime, int64_t nowEpochMs);
};

}  // namespace okey
