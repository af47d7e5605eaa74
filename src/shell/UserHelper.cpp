/*
 * Reads the player's chips and level from the "user" section and turns loosely typed JSON into
 * plain numbers, with 0 for whatever does not convert. The level goes through toNumber() too, then
 * is cut to a whole number.
 */
#include "shell/UserHelper.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"

namespace okey {

double UserHelper::toNumber(const nlohmann::json& value) {
    double v = 0;
    if (value.is_number()) {
        v = value.get<double>();
    } else if (value.is_string()) {
        // The server sends some counts as text.
        const std::string& s = value.get_ref<const std::string&>();
        if (s.empty()) return 0;
        char* end = nullptr;
        // strtod sets errno on a range error but never clears it.
        errno = 0;
        v = std::strtod(s.c_str(), &end);
        // The whole text must be used up: "12abc" gives 0.
        if (errno != 0 || end != s.c_str() + s.size()) return 0;
    }
    // strtod also accepts "inf" and "nan", which end here as 0.
    return std::isfinite(v) ? v : 0;
}

uint32_t UserHelper::toUint32(const nlohmann::json& value) {
    double v = std::trunc(toNumber(value));
    // Checked before the cast, which is undefined for values out of range. 12.9 gives 12, -3 gives
    // 0.
    if (v < 0 || v > static_cast<double>(std::numeric_limits<uint32_t>::max())) return 0;
    return static_cast<uint32_t>(v);
}

double UserHelper::currentCoin() {
    return toNumber(SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "coin", 0));
}

uint32_t UserHelper::currentLevel() {
    return toUint32(SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "level", 0));
}

}  // namespace okey
