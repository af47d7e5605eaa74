/*
 * Decides whether an event's payload satisfies a subscription's conditions. matches() walks the
 * wanted fields and stops at the first that fails; looseEquals() compares one pair and turns to
 * numbers, through numberOf() and decimalValue(), only when the types differ.
 */
#include "link/client/ResponseSubscription.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace okey {

namespace {

// The number a text reads as, when the whole text is one decimal number.
std::optional<double> decimalValue(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = s.find_last_not_of(" \t\r\n");
    const std::string t = s.substr(first, last - first + 1);
    for (char c : t) {
        // Only plain decimal forms: no hex, no "inf" or "nan".
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The character check still lets forms such as "1-2" through; strtod stops at the inner sign
    // there, so end falls short of the text and the form is refused.
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> numberOf(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) return decimalValue(v.get_ref<const std::string&>());
    return std::nullopt;
}

}  // namespace

bool ResponseSubscription::looseEquals(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number_integer() && b.is_number_integer()) {
        // Exact for large ids, which a double would round.
        if (a.is_number_unsigned() != b.is_number_unsigned()) {
            const auto& s = a.is_number_unsigned() ? b : a;
            const auto& u = a.is_number_unsigned() ? a : b;
            // The sign test must come first: cast to unsigned, -1 would equal the largest 64-bit
            // value.
            return s.get<int64_t>() >= 0 && static_cast<uint64_t>(s.get<int64_t>()) == u.get<uint64_t>();
        }
        return a == b;
    }
    // Two texts compare as text here, so "1" and "1.0" differ although the number 1 equals both.
    if (a.type() == b.type()) return a == b;
    if (a.is_null() || b.is_null()) return false;
    const bool numeric = a.is_number() || b.is_number() || a.is_boolean() || b.is_boolean();
    if (!numeric) return false;  // text against an array or object
    if ((a.is_structured()) || (b.is_structured())) return false;
    const auto x = numberOf(a);
    const auto y = numberOf(b);
    return x && y && *x == *y;
}

bool ResponseSubscription::matches(const nlohmann::json& payload) const {
    if (conds.is_null()) return true;
    if (!conds.is_object()) return false;
    // An empty conditions object skips the loop and so matches any payload, even one that is no
    // object.
    for (const auto& [key, wanted] : conds.items()) {
        if (!payload.is_object()) return false;
        const auto it = payload.find(key);
        if (it == payload.end() || !looseEquals(*it, wanted)) return false;
    }
    return true;
}

}  // namespace okey
