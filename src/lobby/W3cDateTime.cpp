#include "lobby/W3cDateTime.h"

#include <chrono>
#include <span>
#include <sstream>
#include <string>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"

namespace okey {

namespace {
using Millis = date::sys_time<std::chrono::milliseconds>;

// One pattern over the whole text: nothing may be left after it.
std::optional<int64_t> tryPattern(const std::string& text, const char* pattern) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Millis t{};
    in >> date::parse(pattern, t);
    if (in.fail()) return std::nullopt;
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return t.time_since_epoch().count();
}
}  // namespace

std::optional<int64_t> W3cDateTime::parse(std::string_view text) {
    // Shorter than a date and a time with its zone, or far too long: not one.
    if (text.size() < 17 || text.size() > 40) return std::nullopt;
    const std::string s(text);
    // The date part is checked by hand: the parser would take "2026-3-5".
    for (std::size_t i : {4u, 7u})
        if (s[i] != '-') return std::nullopt;
    if (s[10] != 'T') return std::nullopt;
    const bool utc = s.back() == 'Z';
    static constexpr const char* UTC_PATTERNS[] = {"%FT%TZ", "%FT%RZ"};
    static constexpr const char* OFFSET_PATTERNS[] = {"%FT%T%Ez", "%FT%R%Ez"};
    for (const char* p : utc ? std::span<const char* const>(UTC_PATTERNS) : std::span<const char* const>(OFFSET_PATTERNS))
        if (auto t = tryPattern(s, p)) return t;
    return std::nullopt;
}

std::optional<int64_t> W3cDateTime::parseValue(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return parse(std::string_view(value.get_ref<const std::string&>()));
}

bool W3cDateTime::sameUtcDate(int64_t a, int64_t b) {
    constexpr int64_t DAY_MS = 86400000;
    // Whole days since the epoch, rounded down also before it.
    const auto day = [](int64_t ms) { return ms >= 0 ? ms / DAY_MS : -((-ms + DAY_MS - 1) / DAY_MS); };
    return day(a) == day(b);
}

}  // namespace okey
