/*
 * Keeps one parsed server address, split into scheme, authority and path, and composes the REST,
 * realtime and picture addresses from it on demand. Because nothing composed is stored, a new base
 * takes effect with the next call, while strings handed out earlier keep the old one. A base is
 * parsed completely before it replaces the current one. The stored path begins and ends with '/',
 * which lets endpoint and picture paths be appended directly.
 */
#include "link/rest/URLPool.h"

#include <algorithm>
#include <cctype>

namespace okey {
namespace {

struct ServerAddress {
    std::string scheme = "http";
    std::string authority = "127.0.0.1:3000";
    std::string path = "/";
};

ServerAddress& server() {
    static ServerAddress address;
    return address;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Only s is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

std::optional<ServerAddress> parseServer(std::string_view text) {
    std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    ServerAddress a;
    a.scheme = lower(text.substr(0, sep));
    if (a.scheme != "http" && a.scheme != "https") return std::nullopt;
    std::string_view rest = text.substr(sep + 3);
    for (unsigned char c : rest)
        if (c <= ' ' || c == '?' || c == '#' || c == '\\' || c >= 0x7f) return std::nullopt;
    std::size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes all the rest as the authority.
    a.authority = std::string(rest.substr(0, slash));
    // User details before an '@' are refused, as is a port with no host, such as ":3000".
    if (a.authority.empty() || a.authority.find('@') != std::string::npos || a.authority.front() == ':')
        return std::nullopt;
    a.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (a.path.back() != '/') a.path += '/';
    return a;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when a segment of the path part (before '?' or '#') reads "..",
// also when written with escapes ("%2e%2e").
bool climbsUp(std::string_view s) {
    // npos is the largest value, so the smaller position is the first mark present, or the whole
    // text when there is none.
    s = s.substr(0, std::min(s.find('?'), s.find('#')));
    std::size_t from = 0;
    while (from <= s.size()) {
        std::size_t end = std::min(s.find('/', from), s.size());
        std::string seg;
        std::string_view raw = s.substr(from, end - from);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Escapes are decoded once: "%2e" gives 2 * 16 + 14 = 46, a dot, while "%252e" gives
            // the text "%2e" and does not count as one. A malformed escape is kept as written.
            if (raw[i] == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 && hexValue(raw[i + 2]) >= 0) {
                seg += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
                i += 2;
            } else {
                seg += raw[i];
            }
        }
        if (seg == "..") return true;
        from = end + 1;
    }
    return false;
}

// "name:" before any '/', '?' or '#' makes an address of another scheme.
bool hasScheme(std::string_view s) {
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // A colon after a slash belongs to the path, so "a/b:c" has no scheme while "file:x" has one.
    if (s.substr(0, colon).find_first_of("/?#") != std::string_view::npos) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.begin() + colon, [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

// Builds the table from the same list that declares the address methods, so names and paths cannot
// drift apart.
#define OKEY_URL_POOL_ENTRY(name, path) URLPool::Endpoint{#name, path},
constexpr URLPool::Endpoint ENDPOINTS[] = {OKEY_URL_POOL_ENDPOINTS(OKEY_URL_POOL_ENTRY)};
#undef OKEY_URL_POOL_ENTRY

}  // namespace

bool URLPool::setServerBase(std::string_view address) {
    std::optional<ServerAddress> parsed = parseServer(address);
    if (!parsed) return false;
    server() = *parsed;
    return true;
}

std::string URLPool::serverOrigin() { return server().scheme + "://" + server().authority; }

std::string URLPool::API_URL() { return serverOrigin() + server().path; }

std::string URLPool::WS_URL() {
    return (server().scheme == "https" ? "wss://" : "ws://") + server().authority + "/socket.io/";
}

std::span<const URLPool::Endpoint> URLPool::endpoints() { return ENDPOINTS; }

std::optional<std::string> URLPool::parseMediaUrl(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    const std::string& p = *path;
    // Must come before the scheme test, which would refuse these two as well.
    if (startsWithNoCase(p, "http://") || startsWithNoCase(p, "https://")) return p;
    if (hasScheme(p) || climbsUp(p)) return std::nullopt;
    // The base already ends in '/', so leading slashes are dropped: "//a/b.png" becomes the path
    // "a/b.png" on this server, not an address on host "a". Empty text gives the base itself.
    std::size_t start = p.find_first_not_of('/');
    return API_URL() + (start == std::string::npos ? std::string() : p.substr(start));
}

std::optional<std::string> URLPool::parseMediaUrl(const nlohmann::json& path) {
    if (!path.is_string()) return std::nullopt;
    return parseMediaUrl(std::optional<std::string>(path.get<std::string>()));
}

}  // namespace okey
