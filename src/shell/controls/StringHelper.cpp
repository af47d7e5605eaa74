/*
 * Turns a number into plain decimal text and then shortens that text by its length, not by
 * arithmetic. No rounding takes place: 1999 becomes "1K".
 */
#include "shell/controls/StringHelper.h"

#include <charconv>
#include <cmath>

namespace okey {

std::string StringHelper::numberText(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";  // also -0
    // The largest double has 309 digits before the point, so 400 characters hold it along with its
    // sign.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}

namespace {
// Drops three, six or nine trailing characters: "123456" has six, loses three and becomes "123K";
// "1234567" has seven, loses six and becomes "1M".
std::string cut(const std::string& text) {
    const std::size_t len = text.size();
    if (len <= 3) return text;
    if (len <= 6) return text.substr(0, len - 3) + "K";
    if (len <= 9) return text.substr(0, len - 6) + "M";
    if (len <= 12) return text.substr(0, len - 9) + "B";
    return {};
}
}  // namespace

std::string StringHelper::parseNumberShort(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return {};
    const std::string text = numberText(n);
    std::string shortText = cut(text);
    // "-999" would keep only the sign ("-K"): shorten the digits and put the
    // sign back instead.
    if (shortText.size() == 2 && shortText[0] == '-' && text.size() > 3) {
        // -123456 has seven characters and first cuts to "-M"; its six digits alone cut to "123K",
        // which gives "-123K".
        std::string digits = cut(text.substr(1));
        return digits.empty() ? std::string() : "-" + digits;
    }
    return shortText;
}

}  // namespace okey
