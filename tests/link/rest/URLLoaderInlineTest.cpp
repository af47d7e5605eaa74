/*
 * Drives the request builder through a fake client, so nothing touches the network and a reply
 * comes exactly when a test asks for it. A loader takes its variables from global data and its own
 * fields, and loadWithCallback places the finished request in http.sent, where the test inspects
 * it. Calling reply or fail with the index of that entry runs the handlers at once, and Seen
 * records them. A request refused for a missing placeholder value does not reach the fake; its
 * error waits for runDeferred. Handles must be held until then, because dropping one silences its
 * request.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/rest/FakeHttpClient.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "link/rest/UrlRequestPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {
namespace {

using nlohmann::json;
using Vars = std::map<std::string, std::string>;

// Copies the variables into a map so that a comparison does not depend on their order.
Vars varsOf(const plat::HttpRequest& r) { return Vars(r.variables.begin(), r.variables.end()); }

// What the handlers of one request saw, in order.
struct Seen {
    std::vector<std::string> calls;
    std::optional<json> reply;
    std::optional<URLLoaderError> error;
    std::optional<int> status;

    // The handlers capture this, so the Seen object must stay in place and outlive the request.
    // Each one notes its name before its value, which lets a test check both order and content.
    URLLoaderCallback callback() {
        return URLLoaderCallback([this](const json& r) { calls.push_back("complete"), reply = r; },
                                 [this](const URLLoaderError& e) { calls.push_back("ioError"), error = e; },
                                 [this](int s) { calls.push_back("status"), status = s; });
    }
};

// Constructing http registers it as the client that loaders send through, and its destructor
// unregisters it. Global data is static, so it is cleared on both sides of a test.
class URLLoaderInlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        URLLoaderInline::clearGlobalData();
        // Pins the base that the expected addresses below spell out in full.
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
    }
    void TearDown() override { URLLoaderInline::clearGlobalData(); }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    test::FakeHttpClient http;
};

// The moment of construction decides which globals a request carries, not the moment of sending.
// All three are sent after tok-2 is set, yet the first has no token, the second has tok-1, and the
// third keeps "mine" from its own data.
TEST_F(URLLoaderInlineTest, VariablesCopyGlobalDataWhenMadeAndOwnFieldsWin) {
    URLLoaderInline before("GET");
    URLLoaderInline::setGlobal("token", "tok-1");
    URLLoaderInline plain("POST");
    URLLoaderInline own("PUT");
    own.setData({{"token", "mine"}, {"flag", true}, {"off", false}, {"n", 42}, {"slot", 2}});
    URLLoaderInline::setGlobal("token", "tok-2");  // reaches neither request made before

    Seen a, b, c;
    auto h1 = before.loadWithCallback(URLPool::GET_LEADERBOARD_URL(), a.callback());
    auto h2 = plain.loadWithCallback(URLPool::IS_LOGIN_URL(), b.callback());
    auto h3 = own.loadWithCallback(URLPool::USER_SETTINGS_URL(), c.callback(), ResponseFormat::TEXT);
    // Entries follow the order of the calls above, and the checks below index them.
    ASSERT_EQ(http.sent.size(), 3u);

    EXPECT_EQ(http.sent[0].request.method, plat::HttpMethod::Get);
    EXPECT_TRUE(http.sent[0].request.variables.empty());
    EXPECT_EQ(http.sent[0].request.url, "http://127.0.0.1:3000/api/users/leaderboard");
    EXPECT_EQ(http.sent[0].request.accept, "application/json");

    EXPECT_EQ(http.sent[1].request.method, plat::HttpMethod::Post);
    EXPECT_EQ(varsOf(http.sent[1].request), (Vars{{"token", "tok-1"}}));

    EXPECT_EQ(http.sent[2].request.method, plat::HttpMethod::Put);
    EXPECT_EQ(http.sent[2].request.accept, "application/text");
    // Values of every JSON type used here arrive as text: true becomes "true" and 42 becomes "42".
    EXPECT_EQ(varsOf(http.sent[2].request),
              (Vars{{"token", "mine"}, {"flag", "true"}, {"off", "false"}, {"n", "42"}, {"slot", "2"}}));
}

TEST_F(URLLoaderInlineTest, PlaceholdersAreFilledEncodedOrRefused) {
    struct Case {
        const char* path;
        json values;
        const char* expected;  // nullptr: the request must fail
    };
    // A missing value leaves an empty last segment in the info and friends paths, but refuses the
    // request for replyToInvitation, whichever of its two values is absent. Given values are
    // escaped as one segment, dots included, so "../../debug/error" becomes
    // "%2E%2E%2F%2E%2E%2Fdebug%2Ferror" and adds no path levels.
    const Case cases[] = {
        {"api/users/info/$playerId$", {{"playerId", "p1"}}, "api/users/info/p1"},
        {"api/users/info/$playerId$", json::object(), "api/users/info/"},  // the own user
        {"api/users/info/$playerId$", {{"playerId", ""}}, "api/users/info/"},
        {"api/users/friends/$friendId$", json::object(), "api/users/friends/"},
        {"api/users/friends/replyToInvitation/$playerId$/$answer$",
         {{"playerId", "p1"}, {"answer", true}},
         "api/users/friends/replyToInvitation/p1/true"},
        {"api/users/friends/replyToInvitation/$playerId$/$answer$", {{"answer", "true"}}, nullptr},
        {"api/users/friends/replyToInvitation/$playerId$/$answer$", {{"playerId", "p1"}}, nullptr},
        // A value cannot reach another endpoint.
        {"api/users/info/$playerId$", {{"playerId", "../../debug/error"}},
         "api/users/info/%2E%2E%2F%2E%2E%2Fdebug%2Ferror"},
        {"api/users/info/$playerId$", {{"playerId", "a b?c=1&d#"}}, "api/users/info/a%20b%3Fc%3D1%26d%23"},
        {"api/users/info/$playerId$", {{"playerId", 17}}, "api/users/info/17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.values.dump());
        // Drops the entries of earlier rows, so that index 0 is this row's request and an empty
        // list proves a refusal.
        http.sent.clear();
        bool beforeRan = false;
        Seen seen;
        // The loader is a temporary that dies at the end of this statement; the returned handle is
        // what keeps the request going.
        auto handle = URLLoaderInline()
                          .setResource(c.values)
                          .setBefore([&] { beforeRan = true; })
                          .loadWithCallback(URLPool::API_URL() + c.path, seen.callback());
        if (c.expected) {
            ASSERT_EQ(http.sent.size(), 1u);
            EXPECT_EQ(http.sent[0].request.url, URLPool::API_URL() + c.expected);
            EXPECT_TRUE(beforeRan);
            continue;
        }
        // Refused: nothing goes out, and the error arrives later, not inside the call.
        EXPECT_TRUE(http.sent.empty());
        // The before hook belongs to requests that really go out, so a refusal must skip it.
        EXPECT_FALSE(beforeRan);
        EXPECT_TRUE(seen.calls.empty());
        // Still pending, because the error is queued and not yet delivered. Dropping the handle at
        // this point would suppress it.
        EXPECT_TRUE(handle.pending());
        runtime.runDeferred();
        EXPECT_EQ(seen.calls, std::vector<std::string>{"ioError"});
        ASSERT_TRUE(seen.error);
        EXPECT_NE(seen.error->text.find("no value for $"), std::string::npos) << seen.error->text;
        EXPECT_FALSE(handle.pending());
    }
}

// Format decides what a successful body must satisfy, and status decides whether the body counts
// at all. Valid JSON on a 401 still ends in ioError.
TEST_F(URLLoaderInlineTest, ReplyGoesToExactlyOneHandlerByStatusAndFormat) {
    struct Case {
        const char* name;
        ResponseFormat format;
        plat::HttpResponse response;
        std::vector<std::string> calls;
        std::optional<json> reply;
    };
    // An empty 204 fails as JSON because an empty string is not a JSON value, while "[]" passes.
    // Text is handed over as a JSON string. XML is handed over the same way, unparsed, but only if
    // its tags match: "<a><b></a>" is an error.
    const Case cases[] = {
        {"good json", ResponseFormat::JSON, {200, R"({"status":true,"data":{"x":1}})", false, {}},
         {"status", "complete"}, json{{"status", true}, {"data", {{"x", 1}}}}},
        {"empty array", ResponseFormat::JSON, {200, "[]", false, {}}, {"status", "complete"}, json::array()},
        {"server error page", ResponseFormat::JSON, {500, "<html>oops</html>", false, {}}, {"status", "ioError"}, {}},
        {"refusal with json body on 401", ResponseFormat::JSON, {401, R"({"status":false})", false, {}},
         {"status", "ioError"}, {}},
        {"bad json", ResponseFormat::JSON, {200, "{\"status\":tru", false, {}}, {"status", "ioError"}, {}},
        {"empty body", ResponseFormat::JSON, {204, "", false, {}}, {"status", "ioError"}, {}},
        {"no reply", ResponseFormat::JSON, {0, {}, true, "Connection refused"}, {"ioError"}, {}},
        {"text", ResponseFormat::TEXT, {200, "<p>privacy</p>", false, {}}, {"status", "complete"},
         json("<p>privacy</p>")},
        {"text 404", ResponseFormat::TEXT, {404, "missing", false, {}}, {"status", "ioError"}, {}},
        {"xml", ResponseFormat::XML, {200, "<a><b/></a>", false, {}}, {"status", "complete"}, json("<a><b/></a>")},
        {"bad xml", ResponseFormat::XML, {200, "<a><b></a>", false, {}}, {"status", "ioError"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http.sent.clear();
        Seen seen;
        auto handle = URLLoaderInline().loadWithCallback(URLPool::BONUS_URL(), seen.callback(), c.format);
        ASSERT_EQ(http.sent.size(), 1u);
        http.reply(0, c.response);
        EXPECT_EQ(seen.calls, c.calls);
        // Rows that expect an error hold an empty optional here, so this also checks that no reply
        // was delivered.
        EXPECT_EQ(seen.reply, c.reply);
        if (!c.response.networkError) {
            EXPECT_EQ(seen.status, c.response.status);
        }
        if (seen.error) {
            EXPECT_FALSE(seen.error->text.empty());
            // The error keeps the HTTP status even when the body was at fault, so the cut-off JSON
            // reports 200. Zero is kept for a network failure.
            EXPECT_EQ(seen.error->status, c.response.networkError ? 0 : c.response.status);
        }
        EXPECT_FALSE(handle.pending());
    }
}

TEST_F(URLLoaderInlineTest, AReleasedOwnerHearsNothing) {
    // Dropping the handle cancels the transfer.
    Seen dropped;
    { auto h = URLLoaderInline().loadWithCallback(URLPool::CAMPAIGN(), dropped.callback()); }
    // The fake shares a live flag with the handle it returned, and reads it here to see the drop.
    EXPECT_TRUE(http.cancelled(0));

    // An owner released by the status handler gets no completion afterwards.
    std::optional<URLLoaderHandle> owner;
    std::vector<std::string> calls;
    owner = URLLoaderInline().loadWithCallback(
        URLPool::CAMPAIGN(),
        URLLoaderCallback([&](const json&) { calls.push_back("complete"); },
                          [&](const URLLoaderError&) { calls.push_back("ioError"); },
                          [&](int) { calls.push_back("status"), owner.reset(); }));
    // Index 1, since the cancelled request above keeps its place at 0.
    http.reply(1, 200, "{}");
    EXPECT_EQ(calls, std::vector<std::string>{"status"});

    // A refused request dropped before its turn stays silent too.
    Seen refused;
    {
        // No placeholder values are given, so the request is refused and its error queued. The
        // handle dies with this scope, before runDeferred gives the error its turn.
        auto h = URLLoaderInline().loadWithCallback(URLPool::REPLY_FRIENDSHIP_INVITATION_URL(), refused.callback());
    }
    runtime.runDeferred();
    EXPECT_TRUE(refused.calls.empty());
    EXPECT_TRUE(dropped.calls.empty());
}

// The token is put in three places a log line could pick up: the variables, the path through
// playerId, and the text of the network error.
TEST_F(URLLoaderInlineTest, TokenNeverReachesTheLog) {
    std::vector<std::string> lines;
    auto previous = plat::Logger::setSink([&](plat::LogLevel, const std::string& l) { lines.push_back(l); });
    auto previousLevel = plat::Logger::minLevel();
    plat::Logger::setMinLevel(plat::LogLevel::Detail);
    URLLoaderInline::setGlobal("token", "s3cr3t-T0ken");

    Seen seen;
    auto h = URLLoaderInline()
                 .setResource({{"playerId", "s3cr3t-T0ken"}})
                 .loadWithCallback(URLPool::USER_INFO_URL(), seen.callback());
    http.fail(0, "could not reach http://127.0.0.1:3000/api?token=s3cr3t-T0ken");
    // Restored before the assertions, because a failing ASSERT leaves the function at once and the
    // sink would go on referring to the destroyed lines vector.
    plat::Logger::setSink(previous);
    plat::Logger::setMinLevel(previousLevel);

    // Without any line the loop below would pass while proving nothing.
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) EXPECT_EQ(l.find("s3cr3t-T0ken"), std::string::npos) << l;
    EXPECT_EQ(varsOf(http.sent[0].request).at("token"), "s3cr3t-T0ken");  // still sent
}

// Follows one invitation from arguments to fields: room "room-4", player "p9" and seat 3 become
// roomId, invitedId and slotId, with the global token added.
TEST_F(URLLoaderInlineTest, InvitePlayerPostsTheSeat) {
    URLLoaderInline::setGlobal("token", "tok-999");
    std::vector<json> replies;
    auto h = UrlRequestPool::invitePlayer("p9", "room-4", 3, [&](const json& r) { replies.push_back(r); });
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.method, plat::HttpMethod::Post);
    EXPECT_EQ(http.sent[0].request.url, "http://127.0.0.1:3000/api/users/inviteToPlay");
    EXPECT_EQ(varsOf(http.sent[0].request),
              (Vars{{"roomId", "room-4"}, {"invitedId", "p9"}, {"slotId", "3"}, {"token", "tok-999"}}));
    http.reply(0, 200, R"({"status":true})");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (json{{"status", true}}));

    // The room may also be a number, which is sent as "12". A 503 must not reach the reply
    // callback, so the count stays at one.
    auto failing = UrlRequestPool::invitePlayer("p9", 12, 0, [&](const json& r) { replies.push_back(r); });
    http.reply(1, 503, "busy");
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(varsOf(http.sent[1].request).at("roomId"), "12");
}

}  // namespace
}  // namespace okey
