/*
 * Both overloads yield a whole amount or nothing. Integers in JSON are tested without passing
 * through double; floats go to the first overload.
 */
#include "shell/Chips.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace okey {

std::optional<std::int64_t> Chips::whole(double value) {
    // The range is tested before the cast, since converting a double that int64 cannot hold is
    // undefined. 12.5 fails against its floor, 12.
    if (!std::isfinite(value) || value < 0 || value > MAX || std::floor(value) != value) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> Chips::whole(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(MAX)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < 0 || v > static_cast<std::int64_t>(MAX)) return std::nullopt;
        return v;
    }
    if (value.is_number_float()) return whole(value.get<double>());
    return std::nullopt;
}

}  // namespace okey
