/*
 * Splits an absolute URL into parts with curl's parser, puts them together again, and converts
 * text to and from percent-encoding. parse() lowers only the scheme and host and keeps path and
 * query encoded, so toString() can join them without encoding twice. Text added later must
 * therefore be encoded first, as appendQuery() does through encodeForm().
 */
#include "platform/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace plat {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Reads one part; empty when the URL has none.
std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* out = nullptr;
    // curl reports a missing part as an error code, so absent and failed parts both come back
    // empty. The text it returns is curl's allocation and is copied before being freed.
    if (curl_url_get(u, which, &out, flags) != CURLUE_OK || !out) return "";
    std::string s = out;
    curl_free(out);
    return s;
}

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Works on bytes, not characters: "é" in UTF-8 is C3 A9 and becomes "%C3%A9", the high four bits
// giving the first digit.
std::string encode(std::string_view s) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    // curl reads up to a NUL; a URL with one inside is not a URL.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    // A string_view need not end in a NUL, which curl's C interface requires.
    const std::string s(text);
    // Any scheme (ws and wss too), and no guessing of one that is missing.
    if (curl_url_set(u.get(), CURLUPART_URL, s.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
    Url url;
    url.scheme = lower(part(u.get(), CURLUPART_SCHEME));
    url.host = lower(part(u.get(), CURLUPART_HOST));
    if (url.scheme.empty() || url.host.empty()) return std::nullopt;
    const std::string port = part(u.get(), CURLUPART_PORT);
    url.explicitPort = !port.empty();
    if (url.explicitPort) {
        const long p = std::strtol(port.c_str(), nullptr, 10);
        // Checked before the cast, which would wrap 65536 to 0.
        if (p <= 0 || p > 65535) return std::nullopt;
        url.port = static_cast<uint16_t>(p);
    } else {
        url.port = defaultPort(url.scheme);
    }
    url.path = part(u.get(), CURLUPART_PATH);
    if (url.path.empty()) url.path = "/";
    url.query = part(u.get(), CURLUPART_QUERY);
    url.fragment = part(u.get(), CURLUPART_FRAGMENT);
    return url;
}

uint16_t Url::defaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return 0;
}

std::string Url::origin() const {
    std::string s = scheme + "://" + host;
    // A scheme with no known default and no given port compares 0 with 0, so no ":0" is printed.
    if (port != defaultPort(scheme)) s += ":" + std::to_string(port);
    return s;
}

std::string Url::pathAndQuery() const { return query.empty() ? path : path + "?" + query; }

std::string Url::toString() const {
    std::string s = origin() + pathAndQuery();
    if (!fragment.empty()) s += "#" + fragment;
    return s;
}

void Url::appendQuery(const std::vector<std::pair<std::string, std::string>>& variables) {
    if (variables.empty()) return;
    const std::string more = encodeForm(variables);
    // With query "a=1", adding b = "x y" gives "a=1&b=x%20y"; existing variables of the same name
    // are kept.
    query = query.empty() ? more : query + "&" + more;
}

std::string Url::encodePathSegment(std::string_view segment) { return encode(segment); }
std::string Url::encodeQueryValue(std::string_view value) { return encode(value); }

std::string Url::encodeForm(const std::vector<std::pair<std::string, std::string>>& variables) {
    std::string out;
    for (const auto& [name, value] : variables) {
        if (!out.empty()) out += '&';
        out += encode(name);
        out += '=';
        out += encode(value);
    }
    return out;
}

// One pass, never rescanning its output: "%252F" gives "%2F", not "/". An escape cut short by the
// end is copied, so "a%2Fb%4" becomes "a/b%4". An encoded "%2B" stays a plus even when plusIsSpace
// is set, because only a literal '+' reaches the replacement below.
std::string Url::decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

}  // namespace plat
