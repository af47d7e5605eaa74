/*
 * Checks how Url splits, rebuilds and escapes addresses. Parsing gives an empty result for text it
 * refuses, so the tests check the result before they use its fields. The parts stay in their
 * escaped form, and decoding is a separate step.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Url, ParsesTheParts) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        uint16_t port;
        bool explicitPort;
        const char* path;
        const char* query;
        const char* origin;
    };
    // Scheme and host come out in lower case, a missing path becomes a slash, and an IPv6 host
    // keeps its brackets. The origin omits the scheme's default port even when the text spells it
    // out, so :443 disappears for https while :3000 stays for http.
    const Case cases[] = {
        {"http://127.0.0.1:3000/api/users/x?a=1&b=2", "http", "127.0.0.1", 3000, true, "/api/users/x", "a=1&b=2",
         "http://127.0.0.1:3000"},
        {"HTTPS://Game.Example.COM/", "https", "game.example.com", 443, false, "/", "", "https://game.example.com"},
        {"https://game.example.com:443/x", "https", "game.example.com", 443, true, "/x", "",
         "https://game.example.com"},
        {"ws://localhost:3000/socket.io/?EIO=3&transport=websocket", "ws", "localhost", 3000, true, "/socket.io/",
         "EIO=3&transport=websocket", "ws://localhost:3000"},
        {"wss://game.example.com", "wss", "game.example.com", 443, false, "/", "", "wss://game.example.com"},
        {"http://[::1]:8080/a%20b", "http", "[::1]", 8080, true, "/a%20b", "", "http://[::1]:8080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto u = Url::parse(c.text);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->scheme, c.scheme);
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->explicitPort, c.explicitPort);
        EXPECT_EQ(u->path, c.path);
        EXPECT_EQ(u->query, c.query);
        EXPECT_EQ(u->origin(), c.origin);
    }
}

TEST(Url, RefusesWhatIsNotAnAbsoluteUrl) {
    // The port 99999 is refused because it does not fit in 16 bits, whose largest value is 65535.
    for (const char* text : {"", "api/users", "/api/users", "http://", "http://host:99999/", "://x",
                             "http://exa mple.com/"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text));
    }
    // The explicit length carries the text past its zero byte: 13 characters, the zero and 4 more
    // make 18. A plain C string would end at the zero and look like a good address.
    EXPECT_FALSE(Url::parse(std::string_view("http://a.com/\0evil", 18)));
}

TEST(Url, EncodesAllButUnreservedBytes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escaping works on UTF-8 bytes, so a letter such as ğ becomes two escapes, %C4%9F. Decoding
    // must give back the input in each case.
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a&b=c?d#e/f+g%", "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25"},
        {"ğüşiöç", "%C4%9F%C3%BC%C5%9Fi%C3%B6%C3%A7"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Url::encodeQueryValue(c.in), c.out) << c.in;
        EXPECT_EQ(Url::encodePathSegment(c.in), c.out) << c.in;
        EXPECT_EQ(Url::decode(c.out), c.in) << c.out;
    }
    EXPECT_EQ(Url::decode("a+b%2"), "a+b%2");  // a broken escape stays
    // The flag turns a plus into a space, as in form data; without it the plus stays. The escape
    // with non-hex digits is kept in both modes.
    EXPECT_EQ(Url::decode("a+b%zz", true), "a b%zz");
}

TEST(Url, AppendsVariablesToTheQuery) {
    auto u = Url::parse("http://127.0.0.1:3000/api/users/me?lang=tr#top");
    ASSERT_TRUE(u);
    // New variables go after the existing query, and both names and values are escaped. An empty
    // value keeps its equals sign, and the fragment still comes last in the full text.
    u->appendQuery({{"token", "a b&c"}, {"ç", ""}});
    EXPECT_EQ(u->query, "lang=tr&token=a%20b%26c&%C3%A7=");
    EXPECT_EQ(u->toString(), "http://127.0.0.1:3000/api/users/me?lang=tr&token=a%20b%26c&%C3%A7=#top");
    EXPECT_EQ(Url::encodeForm({}), "");
}

}  // namespace
}  // namespace plat
