/*
 * Turns a span of milliseconds into count-down text and decides from a stored time whether the
 * daily bonus is due.
 */
#include "lobby/BonusRules.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "lobby/W3cDateTime.h"

namespace okey {

std::string BonusRules::countdownText(int64_t remainingMs) {
    if (remainingMs < 0) remainingMs = 0;
    const int64_t seconds = remainingMs / 1000;
    // 3,725,999 ms gives 3725 s and reads 01:02:05; 90,000 s is 25 hours and reads 01:00:00.
    const int hours = static_cast<int>((seconds / 3600) % 24);
    const int minutes = static_cast<int>((seconds / 60) % 60);
    const int secs = static_cast<int>(seconds % 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
    return text;
}

bool BonusRules::isDailyBonusDue(const nlohmann::json& last, int64_t nowEpochMs) {
    const auto when = W3cDateTime::parseValue(last);
    if (!when) return false;
    return !W3cDateTime::sameUtcDate(*when, nowEpochMs);
}

}  // namespace okey
