#pragma once
// Absolute URLs, parsed with curl's URL API, and the percent-encoding used
// for path segments, query values and form bodies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

struct Url {
    std::string scheme;    // lower case: "http", "https", "ws", "wss"...
    std::string host;      // lower case; an IPv6 address keeps its brackets
    uint16_t port = 0;     // as given, or the scheme's default (0 when it has none)
    bool explicitPort = false;
    std::string path;      // still encoded; "/" at least
    std::string query;     // still encoded, without '?'
    std::string fragment;  // without '#'

    // Parses an absolute URL; nullopt when it is not one.
    static std::optional<Url> parse(std::string_view text);

    // scheme "://" host, and ":" port only when it differs from the scheme's default.
    std::string origin() const;
    // The whole URL again (user info is dropped).
    std::string toString() const;
    // path, and "?" query when there is one.
    std::string pathAndQuery() const;

    // Appends "name=value" pairs, each part encoded, to the query.
    void appendQuery(const std::vector<std::pair<std::string, std::string>>& variables);

    static uint16_t defaultPort(std::string_view scheme);

    // Encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
    static std::string encodePathSegment(std::string_view segment);
    static std::string encodeQueryValue(std::string_view value);
    // "a=1&b=x%20y": both names and values encoded.
    static std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& variables);
    // Undoes %XX (and, when plusIsSpace, '+' as a blank); a broken escape stays as it is.
    static std::string decode(std::string_view text, bool plusIsSpace = false);
};

}  // namespace plat
