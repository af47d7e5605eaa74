#pragma once
// The instants the server writes as W3C date-time texts: a date, a time of
// hours and minutes with optional seconds and fraction, and a zone
// designator, which must be there ("2026-03-05T10:00:00Z",
// "2026-03-05T13:00:00.250+03:00"). Anything else reads as no instant.

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace okey {

class W3cDateTime {
public:
    // Milliseconds since the Unix epoch.
    static std::optional<int64_t> parse(std::string_view text);
    // The same for a payload field: anything but a text is no instant.
    static std::optional<int64_t> parseValue(const nlohmann::json& value);
    // Whether two instants fall on the same calendar date in UTC.
    static bool sameUtcDate(int64_t aEpochMs, int64_t bEpochMs);
};

}  // namespace okey
