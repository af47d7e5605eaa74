/*
 * Checks how a ws or wss address becomes the parts needed to connect and the text of the opening
 * request. Parsing yields the host to dial, the port, the Host header and the resource, and
 * buildOpeningRequest() turns these into the bytes sent first. Bad addresses must be refused with
 * std::invalid_argument during parsing, before a request can be built from them.
 */
#include <gtest/gtest.h>

#include "link/websocket/WebSocketAddress.h"

namespace okey::transport {
namespace {

TEST(WebSocketAddress, TakesAddressesApart) {
    struct Case {
        const char* address;
        bool secure;
        const char* connectHost;
        uint16_t port;
        const char* hostHeader;
        const char* resource;
    };
    // A missing port or port 0 becomes 80 or 443 by scheme, and the Host header names the port
    // only when it differs from that default. An IPv6 address loses its brackets for connecting
    // but keeps them in the header. User data and fragments are dropped. An existing escape such
    // as %2F stays, while the % of %zz starts no valid escape and becomes %25.
    const Case cases[] = {
        {"WS://Example.org/chat", false, "Example.org", 80, "Example.org", "/chat"},
        {"ws://example.org", false, "example.org", 80, "example.org", "/"},
        {"ws://example.org:80/", false, "example.org", 80, "example.org", "/"},
        {"ws://127.0.0.1:3000/socket.io/?EIO=3&transport=websocket&token=ab.c-_~&", false, "127.0.0.1", 3000,
         "127.0.0.1:3000", "/socket.io/?EIO=3&transport=websocket&token=ab.c-_~&"},
        {"wss://example.org", true, "example.org", 443, "example.org", "/"},
        {"wss://example.org:8443/x", true, "example.org", 8443, "example.org:8443", "/x"},
        {"ws://[::1]:3000/", false, "::1", 3000, "[::1]:3000", "/"},
        {"ws://example.org:0/", false, "example.org", 80, "example.org", "/"},
        {"ws://user:pw@example.org/", false, "example.org", 80, "example.org", "/"},
        // values are percent-encoded; escapes already there stay as they are
        {"ws://h/a b/?token=a b&x=%2F&y=%zz&z=\xC3\xBC", false, "h", 80, "h",
         "/a%20b/?token=a%20b&x=%2F&y=%25zz&z=%C3%BC"},
        {"ws://h/p?q=\"<>\\^`{|}&r=?/", false, "h", 80, "h", "/p?q=%22%3C%3E%5C%5E%60%7B%7C%7D&r=?/"},
        {"ws://h/p#fragment", false, "h", 80, "h", "/p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const WebSocketAddress a = WebSocketAddress::parse(c.address);
        EXPECT_EQ(a.secure, c.secure);
        EXPECT_EQ(a.connectHost, c.connectHost);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.hostHeader(), c.hostHeader);
        EXPECT_EQ(a.resource, c.resource);
    }
    // The address is put together again with its scheme in lower case and its unusual port kept.
    EXPECT_EQ(WebSocketAddress::parse("WS://h:3000/p?q=1").uri(), "ws://h:3000/p?q=1");
}

TEST(WebSocketAddress, RefusesBadAddresses) {
    // A blank is encoded in the path but refused in the host. Control characters are refused
    // everywhere and not encoded: a CR LF in the query could otherwise end the request line and
    // add a header of its own.
    const char* bad[] = {
        "http://example.org/",
        "example.org",
        "ws:example.org",
        "ws://",
        "ws://:3000/",
        "ws://exa mple.org/",
        "ws://example.org:65536/",
        "ws://[::1/",
        "ws://example.org/?token=a\r\nX-Injected: 1",
        "ws://example.org/\x7F",
        "ws://example.org/?token=a\tb",
    };
    for (const char* address : bad) {
        SCOPED_TRACE(address);
        EXPECT_THROW(WebSocketAddress::parse(address), std::invalid_argument);
    }
    try {
        WebSocketAddress::parse("HTTPS://example.org/");
    } catch (const std::invalid_argument& e) {
        // The scheme is reported in lower case, whatever the case in the address.
        EXPECT_STREQ(e.what(), "Unsupported scheme: https");
    }
}

TEST(WebSocketAddress, BuildsTheOpeningRequest) {
    const WebSocketAddress a = WebSocketAddress::parse("ws://127.0.0.1:3000/socket.io/?EIO=3&token=t&");
    // The whole text is compared, so the order of the headers counts as well. The final & of the
    // query must survive.
    EXPECT_EQ(buildOpeningRequest(a, "KEY==", "*", {}),
              "GET /socket.io/?EIO=3&token=t& HTTP/1.1\r\n"
              "Host: 127.0.0.1:3000\r\n"
              "Upgrade: websocket\r\n"
              "Connection: Upgrade\r\n"
              "Sec-WebSocket-Key: KEY==\r\n"
              "Origin: *\r\n"
              "Sec-WebSocket-Version: 13\r\n"
              "\r\n");
    // An empty origin leaves the Origin line out altogether, and several subprotocols share one
    // header, joined by a comma and a blank.
    EXPECT_EQ(buildOpeningRequest(WebSocketAddress::parse("ws://h"), "K", "", {"a", "b"}),
              "GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: K\r\n"
              "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: a, b\r\n\r\n");
}

}  // namespace
}  // namespace okey::transport
