#pragma once
// The signed-in player's chips and level, read from the stored user.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace okey {

class UserHelper {
public:
    // The stored user's coin as a number; 0 when absent or not a number.
    static double currentCoin();
    // The stored user's level as a whole number; 0 when absent or out of range.
    static uint32_t currentLevel();

    // The conversions, for values read elsewhere.
    static double toNumber(const nlohmann::json& value);
    static uint32_t toUint32(const nlohmann::json& value);
};

}  // namespace okey
