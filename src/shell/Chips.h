#pragma once
// Chip amounts as the game counts them: whole numbers from 0 to MAX, the
// range in which a JSON number still holds every whole number. Balances,
// entry chips, bonuses and prizes, from the server or from the store, pass
// this one test before they are shown, sent or compared; a value that does
// not pass is no amount at all (the caller logs it and keeps what it had).

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace okey {

class Chips {
public:
    static constexpr double MAX = 9.0e15;

    // Nothing for a fraction, a negative or non-finite number, or one above MAX.
    static std::optional<std::int64_t> whole(double value);
    // The same for a stored or received value; a zero fraction ("750.0")
    // counts as whole, anything but a number is nothing.
    static std::optional<std::int64_t> whole(const nlohmann::json& value);
};

}  // namespace okey
