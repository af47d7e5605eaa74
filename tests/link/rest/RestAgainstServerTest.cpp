// The request builder on the real HTTP client, against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey {
namespace {

using nlohmann::json;
using test::HttpReply;
using test::LocalHttpServer;
using test::RecordedRequest;
using Fields = std::map<std::string, std::string>;

// Each test gets its own server, manual clock, runtime and client. Bytes travel over real local
// sockets, so a test must pump the runtime until something happens, while the client's time-out
// follows the manual clock and passes when a test advances it.
class RestAgainstServer : public ::testing::Test {
protected:
    // Global data and the server base are static and outlive a test, so both are set here before a
    // loader is made. A token left from another test would otherwise show up among the received
    // fields.
    void SetUp() override {
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(server.origin() + "/");
        useClientFor(server.origin());
    }
    // Replaces the client with one whose plain HTTP list holds just this origin. A test that moves
    // to another server has to call it again with the new origin.
    void useClientFor(const std::string& origin) {
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {origin};
        settings.totalTimeoutMs = TOTAL_TIMEOUT_MS;
        settings.connectTimeoutMs = TOTAL_TIMEOUT_MS;
        // Unregister first: the assignment below destroys the previous client, and the registered
        // pointer would otherwise refer to a dead object until the new one is set.
        plat::HttpClient::setInstance(nullptr);
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
    }
    void TearDown() override {
        // Runs while the client member still exists, so the registered pointer is cleared before
        // the client is destroyed.
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
    }

    static constexpr int64_t TOTAL_TIMEOUT_MS = 5000;

    // Sends one request and pumps until a final handler ran. A request the
    // server holds ends when the manual clock passes the client's time-out.
    struct Outcome {
        std::vector<std::string> calls;
        std::optional<json> reply;
        std::optional<URLLoaderError> error;
        std::optional<int> status;
    };
    // Turns the callback interface into a blocking call: the handlers write into o, and either
    // final handler sets done, which ends the pumping. The status handler does not set done, since
    // a final handler is still to come. Pass held when the server will not answer; otherwise the
    // clock stands still and the time-out cannot fire.
    Outcome run(URLLoaderInline& loader, const std::string& url, ResponseFormat format = ResponseFormat::JSON,
                bool held = false) {
        Outcome o;
        // Taken before the send, because the server also counts the requests of earlier table
        // rows.
        const std::size_t before = server.requestCount();
        bool done = false;
        // The handle must stay in scope while pumping, as dropping it cancels the request. It is
        // declared after o and done, so it goes away before the locals that the handlers refer to.
        auto handle = loader.loadWithCallback(
            url,
            URLLoaderCallback([&](const json& r) { o.calls.push_back("complete"), o.reply = r, done = true; },
                              [&](const URLLoaderError& e) { o.calls.push_back("ioError"), o.error = e, done = true; },
                              [&](int s) { o.calls.push_back("status"), o.status = s; }),
            format);
        if (held) {
            // The clock may move only once the server has the request, so that what expires is a
            // request already waiting for its reply.
            EXPECT_TRUE(test::pumpUntil(runtime, [&] { return server.requestCount() > before; })) << url;
            EXPECT_FALSE(done);
            runtime.advance(TOTAL_TIMEOUT_MS);
        }
        EXPECT_TRUE(test::pumpUntil(runtime, [&] { return done; }, 5000)) << url;
        return o;
    }

    // Declaration order matters: the runtime uses the clock and the client uses the runtime.
    // Destruction runs backwards, so the client goes first and the clock last.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    LocalHttpServer server{[](const RecordedRequest&) { return HttpReply::json(200, R"({"status":true})"); }};
    std::unique_ptr<plat::HttpClient> client;
};

// Compares what the server recorded with what the loader was given. The rows cover a token from
// global data, a token in the request's own data, Booleans sent as words, and a placeholder value
// such as "5f/x y" that must arrive as the single path segment "5f%2Fx%20y".
TEST_F(RestAgainstServer, ServerReceivesFieldsTokenPlaceholdersAndAccept) {
    struct Case {
        const char* name;
        const char* method;
        std::string url;
        json data;
        json resources;
        const char* token;  // in globalData, or nullptr
        ResponseFormat format;
        const char* path;
        Fields fields;  // query for GET, form body for POST and PUT
    };
    const Case cases[] = {
        {"GET with token", "GET", URLPool::GET_LEADERBOARD_URL(), json::object(), json::object(), "tok A+B=1",
         ResponseFormat::JSON, "/api/users/leaderboard", {{"token", "tok A+B=1"}}},
        {"GET without token", "GET", URLPool::BONUS_URL(), {{"bonusType", "daily"}}, json::object(), nullptr,
         ResponseFormat::JSON, "/api/users/bonus", {{"bonusType", "daily"}}},
        {"GET placeholder", "GET", URLPool::USER_INFO_URL(), json::object(), {{"playerId", "5f/x y"}}, "tok-777",
         ResponseFormat::JSON, "/api/users/info/5f%2Fx%20y", {{"token", "tok-777"}}},
        {"GET text page", "GET", URLPool::PRIVACY_URL(), json::object(), json::object(), nullptr,
         ResponseFormat::TEXT, "/privacy", {}},
        {"POST Booleans", "POST", URLPool::DISABLE_TUTORIAL_URL(), {{"on", true}, {"off", false}, {"n", 3}}, json::object(),
         "tok&=1x", ResponseFormat::JSON, "/api/users/disableTutorial",
         {{"on", "true"}, {"off", "false"}, {"n", "3"}, {"token", "tok&=1x"}}},
        {"POST without token", "POST", URLPool::LOGIN_AS_GUEST_URL(), {{"deviceId", "d1"}}, json::object(), nullptr,
         ResponseFormat::JSON, "/api/users/loginAsGuest", {{"deviceId", "d1"}}},
        {"PUT own token wins", "PUT", URLPool::USER_SETTINGS_URL(), {{"token", "own"}, {"music", false}},
         json::object(), "global", ResponseFormat::JSON, "/api/users/settings", {{"token", "own"}, {"music", "false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        URLLoaderInline::clearGlobalData();
        if (c.token) URLLoaderInline::setGlobal("token", c.token);
        if (c.format == ResponseFormat::TEXT)
            server.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "<p>ok</p>"); });
        else
            server.setHandler([](const RecordedRequest&) { return HttpReply::json(200, R"({"status":true})"); });
        const std::size_t before = server.requestCount();

        // Made after setGlobal, because a loader copies the global data when it is constructed. A
        // token set later would not be sent.
        URLLoaderInline loader(c.method);
        loader.setData(c.data).setResource(c.resources);
        Outcome o = run(loader, c.url, c.format);
        EXPECT_EQ(o.calls, (std::vector<std::string>{"status", "complete"}));

        // Has to stop the test on failure, since the next line dereferences the last recorded
        // request.
        ASSERT_EQ(server.requestCount(), before + 1);
        RecordedRequest r = *server.lastRequest();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.header("Accept"), "application/" + std::string(responseFormatText(c.format)));
        // Fields travel in the query for GET and in the form body otherwise. Copying them into a
        // map makes the comparison independent of their order.
        auto got = std::string(c.method) == "GET" ? r.queryFields() : r.formFields();
        EXPECT_EQ(Fields(got.begin(), got.end()), c.fields);
        if (std::string(c.method) == "GET") {
            EXPECT_TRUE(r.body.empty());
        }
    }
}

// A status report comes first whenever an HTTP response arrived, even if its body is then
// rejected: the cut-off JSON gives status 200 followed by ioError. A time-out or a dropped
// connection has no HTTP status, so ioError is the sole call.
TEST_F(RestAgainstServer, EachOutcomeReachesItsHandler) {
    struct Case {
        const char* name;
        HttpReply reply;
        std::vector<std::string> calls;
        int status;  // 0: no status report
        bool held = false;
    };
    const Case cases[] = {
        {"good reply", HttpReply::json(200, R"({"status":true,"data":{"coin":5}})"), {"status", "complete"}, 200},
        {"500 page", HttpReply::text(500, "<html>Internal Server Error</html>", "text/html"), {"status", "ioError"},
         500},
        {"bad JSON", HttpReply::json(200, "{\"status\": tr"), {"status", "ioError"}, 200},
        {"time-out", HttpReply::never(), {"ioError"}, 0, true},
        {"dropped connection", HttpReply::closeConnection(), {"ioError"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler([reply = c.reply](const RecordedRequest&) { return reply; });
        URLLoaderInline loader("POST");
        Outcome o = run(loader, URLPool::IN_APP_URL(), ResponseFormat::JSON, c.held);
        EXPECT_EQ(o.calls, c.calls);
        if (c.status) {
            EXPECT_EQ(o.status, c.status);
        }
        if (o.reply) {
            EXPECT_EQ(*o.reply, (json{{"status", true}, {"data", {{"coin", 5}}}}));
        }
        if (o.error) {
            EXPECT_FALSE(o.error->text.empty());
        }
        // Both time-out and dropped connection end in ioError, so the text is what tells that the
        // clock ended this one.
        if (c.held) {
            ASSERT_TRUE(o.error);
            EXPECT_NE(o.error->text.find("time-out"), std::string::npos) << o.error->text;
        }
    }
}

TEST_F(RestAgainstServer, RefusedConnectionFails) {
    std::string origin;
    {
        LocalHttpServer gone;
        origin = gone.origin();
    }  // nothing listens there any more
    // The base and the client must move together: the fixture's client was set up for the origin
    // of its own server, not for this one.
    URLPool::setServerBase(origin + "/");
    useClientFor(origin);
    URLLoaderInline loader;
    Outcome o = run(loader, URLPool::GET_GIFTS_URL());
    EXPECT_EQ(o.calls, std::vector<std::string>{"ioError"});
    ASSERT_TRUE(o.error);
    // Zero stands for no HTTP response at all.
    EXPECT_EQ(o.error->status, 0);
}

TEST_F(RestAgainstServer, DroppedHandleStopsTheRequestSilently) {
    server.setHandler([](const RecordedRequest&) { return HttpReply::never(); });
    // Shared by all three handlers, so a call to any of them is noticed.
    bool called = false;
    {
        auto h = URLLoaderInline().loadWithCallback(
            URLPool::CAMPAIGN(), URLLoaderCallback([&](const json&) { called = true; },
                                                   [&](const URLLoaderError&) { called = true; },
                                                   [&](int) { called = true; }));
        // The request must have reached the server before the scope ends, so that dropping h
        // cancels a transfer under way and not one still waiting to start.
        ASSERT_TRUE(test::pumpUntil(runtime, [&] { return server.requestCount() == 1; }));
    }
    runtime.advance(TOTAL_TIMEOUT_MS + 1);  // past the client's time-out
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace okey
