/*
 * Checks how addresses are built from one server setting and how loosely shaped replies are read,
 * with no network involved. The setting is static: setServerBase changes it, and the endpoint,
 * socket and media functions derive their results from its current value. A test must therefore
 * set the base before it asks for an address. The reply reader is independent of that state and is
 * tested without the fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLPool.h"

namespace okey {
namespace {

using nlohmann::json;

// Restores the default base before and after each test, so a changed address does not leak into
// other tests in the same process.
class URLPoolTest : public ::testing::Test {
protected:
    void SetUp() override { URLPool::setServerBase(URLPool::DEFAULT_SERVER); }
    void TearDown() override { URLPool::setServerBase(URLPool::DEFAULT_SERVER); }
};

TEST_F(URLPoolTest, AddressesDeriveFromTheServerSetting) {
    struct Case {
        const char* setting;
        const char* api;  // nullptr: refused, the previous address stays
        const char* ws;
    };
    const Case cases[] = {
        {"http://127.0.0.1:3000/", "http://127.0.0.1:3000/", "ws://127.0.0.1:3000/socket.io/"},
        {"http://game.example:3000", "http://game.example:3000/", "ws://game.example:3000/socket.io/"},
        {"HTTPS://game.example:3000/okey", "https://game.example:3000/okey/", "wss://game.example:3000/socket.io/"},
        {"ftp://game.example:3000/", nullptr, nullptr},
        {"game.example:3000", nullptr, nullptr},
        {"http://", nullptr, nullptr},
        {"http://game.example:3000/?x=1", nullptr, nullptr},
        {"http://user:pw@game.example:3000/", nullptr, nullptr},
        {"http://game example:3000/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Starts each row from a known address, so that a refused setting can be shown to leave
        // both addresses as they were.
        URLPool::setServerBase("http://previous:3000/");
        EXPECT_EQ(URLPool::setServerBase(c.setting), c.api != nullptr);
        EXPECT_EQ(URLPool::API_URL(), c.api ? c.api : "http://previous:3000/");
        EXPECT_EQ(URLPool::WS_URL(), c.ws ? c.ws : "ws://previous:3000/socket.io/");
    }
    URLPool::setServerBase("https://game.example:3000/");
    // The origin has no final slash, unlike the API address.
    EXPECT_EQ(URLPool::serverOrigin(), "https://game.example:3000");
}

TEST_F(URLPoolTest, EveryEndpointIsApiUrlAndItsPath) {
    URLPool::setServerBase("http://10.0.0.5:3000/");
    std::set<std::string_view> names;
    for (const URLPool::Endpoint& e : URLPool::endpoints()) {
        // Inserting fails on a name already present, which catches duplicates.
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_FALSE(e.path.empty());
        // The base already ends in a slash, so a leading one here would double it.
        EXPECT_NE(e.path.front(), '/') << e.name;
    }
    // This count has to be updated when an endpoint is added or removed.
    EXPECT_EQ(names.size(), 33u);
    EXPECT_EQ(URLPool::GET_LEADERBOARD_URL(), "http://10.0.0.5:3000/api/users/leaderboard");
    // The placeholder stays in the address; it is filled when a request is made.
    EXPECT_EQ(URLPool::USER_INFO_URL(), "http://10.0.0.5:3000/api/users/info/$playerId$");
    EXPECT_EQ(URLPool::PRIVACY_URL(), "http://10.0.0.5:3000/privacy");
    EXPECT_EQ(URLPool::SEND_ERROR_URL(), "http://10.0.0.5:3000/api/debug/error");
}

TEST_F(URLPoolTest, ParseMediaUrl) {
    // Must equal the default base that SetUp restores, as this test sets none itself.
    const std::string api = "http://127.0.0.1:3000/";
    struct Case {
        std::optional<std::string> path;
        std::optional<std::string> expected;
    };
    // Leading slashes are dropped before joining, so "//cdn.example/p.png" stays under the server
    // and does not name another host. A ".." is refused as a whole path segment, also when written
    // "%2e%2E", but "..png" is an ordinary file name and dots in the query do not count.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"uploads/p1.png", api + "uploads/p1.png"},
        {"/uploads/p1.png", api + "uploads/p1.png"},
        {"", api},
        {"http://cdn.example/p.png", "http://cdn.example/p.png"},
        {"https://cdn.example/p.png?s=1", "https://cdn.example/p.png?s=1"},
        {"HTTPS://cdn.example/p.png", "HTTPS://cdn.example/p.png"},
        // Only a leading scheme makes a full address.
        {"photos/http_avatar.png", api + "photos/http_avatar.png"},
        {"x.png?from=http://evil", api + "x.png?from=http://evil"},
        {"//cdn.example/p.png", api + "cdn.example/p.png"},
        // Refused.
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"ftp://cdn.example/p.png", std::nullopt},
        {"../secret", std::nullopt},
        {"uploads/../../secret", std::nullopt},
        {"uploads/%2e%2E/secret", std::nullopt},
        {"uploads/..", std::nullopt},
        {"uploads/..png", api + "uploads/..png"},
        {"a.png?back=..", api + "a.png?back=.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.value_or("<null>"));
        EXPECT_EQ(URLPool::parseMediaUrl(c.path), c.expected);
    }
    // A JSON string is treated like a plain path; null and numbers give no address.
    EXPECT_EQ(URLPool::parseMediaUrl(json("uploads/a.png")), api + "uploads/a.png");
    EXPECT_EQ(URLPool::parseMediaUrl(json()), std::nullopt);
    EXPECT_EQ(URLPool::parseMediaUrl(json(42)), std::nullopt);
}

TEST(ReplyEnvelope, ReadsLeniently) {
    struct Case {
        json reply;
        bool status;
        const char* message;
        const char* error;
        json data;
    };
    // Wrong types fall back to defaults and do not raise an error. Only a real Boolean true counts
    // as success, so the string "true" reads as false, the number 5 as an empty message, and data
    // that is not an object as an empty object.
    const Case cases[] = {
        {{{"status", true}, {"data", {{"leaderboard", json::array()}}}}, true, "", "",
         {{"leaderboard", json::array()}}},
        {{{"status", false}, {"message", "Hatalı"}, {"error", "need_a_playing"}}, false, "Hatalı", "need_a_playing",
         json::object()},
        {json::array(), false, "", "", json::object()},
        {{{"status", "true"}, {"data", "x"}, {"message", 5}}, false, "", "", json::object()},
        {json(), false, "", "", json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        ReplyEnvelope e = ReplyEnvelope::read(c.reply);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.error, c.error);
        EXPECT_EQ(e.data, c.data);
    }
}

}  // namespace
}  // namespace okey
