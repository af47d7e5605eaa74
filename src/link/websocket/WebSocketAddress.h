#pragma once
// A ws:// or wss:// address taken apart for connecting, and the opening
// request built from it. The address may carry the sign-in token in its
// query, so neither the address nor the request is ever logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace okey::transport {

struct WebSocketAddress {
    bool secure = false;
    std::string host;         // as written; an IPv6 literal keeps its brackets
    std::string connectHost;  // what the socket connects to (no brackets)
    uint16_t port = 80;
    std::string resource = "/";  // path and query, percent-encoded

    uint16_t defaultPort() const { return secure ? 443 : 80; }
    std::string hostHeader() const;  // host, and ":port" only when not the default
    std::string uri() const;

    // Throws std::invalid_argument for an unsupported scheme, a missing host,
    // a bad port or a control character anywhere in the address.
    static WebSocketAddress parse(std::string_view address);
};

// Percent-encodes what may not stand in a URI path (query: also '?');
// existing %XX escapes are kept as they are.
std::string encodeUriPart(std::string_view text, bool query);

std::string buildOpeningRequest(const WebSocketAddress& address, const std::string& base64Key,
                                const std::string& origin, const std::vector<std::string>& protocols);

}  // namespace okey::transport
