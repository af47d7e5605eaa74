/*
 * Drives AuthHelper through the stored-token check, guest sign-in, user refresh, push token and
 * sign-out, and checks the requests, the toasts and stored sections, and the announced outcomes.
 * An accepted stored-token or guest sign-in stores the user and then the token, puts the token
 * into the global request data and announces logged before ready_for_websocket. A refusal ends the
 * attempt, while a failed connection or unusable answer to these two is retried after
 * AuthHelper::RETRY_MS. Tests that loop over cases reuse one fixture, so each pass has to reset
 * the lists it compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "link/auth/AuthFixture.h"

namespace okey::test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The text is compared letter for letter, including the capital L in "PLease". The "(infinite)"
// ending belongs to errors that stay up while a retry waits; the same message ends in 3000 where
// no retry follows.
const std::string COULD_NOT_CONNECT =
    "error Could not be connected to server. PLease check your internet connection. (infinite)";

std::size_t countOf(const Strings& list, const std::string& item) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), item));
}

class AuthHelperTest : public AuthFixture {};

// The fixture's auth member is already the one instance, so another construction has to throw.
// FAIL() is reached only if the constructor returns normally.
TEST_F(AuthHelperTest, SecondInstanceIsRefused) {
    EXPECT_EQ(&AuthHelper::getInstance(), &auth);
    try {
        AuthHelper other;
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "call getInstance method");
    }
}

TEST_F(AuthHelperTest, WithoutAUsableStoredTokenTheCheckEndsLaterWithoutARequest) {
    // A null section, an empty string, a number and an object all count as no stored token, and
    // none of them may cause a request.
    for (json stored : {json(), json(""), json(42), json::object()}) {
        SCOPED_TRACE(stored.dump());
        order.clear();
        sections["auth_token"] = stored;
        auth.checkLogin();
        // The outcome must not arrive inside checkLogin(), so a caller can still attach its
        // listener after the call.
        EXPECT_TRUE(order.empty()) << "answered inside the call";
        // Advancing by 0 moves no time but lets work that is already due run.
        runtime.advance(0);
        EXPECT_EQ(order, Strings{"loginChecked false"});
    }
    // Gives a stray request the chance to reach the server before the count is compared with zero.
    pumpFor(runtime, 20);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AuthHelperTest, AcceptedStoredTokenIsRenewedAndUsedByLaterRequests) {
    sections["auth_token"] = "old-token";
    reply(signedInReply("new-token", R"({"_id":"u7","name":"Ayşe","coin":1200})"));
    auth.checkLogin();
    settle();

    auto req = server.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    EXPECT_EQ(req->path, "/api/users/isLogin");
    // The whole map is compared, so an additional field would fail the test as well as a wrong
    // token.
    EXPECT_EQ(fields(*req), (std::map<std::string, std::string>{{"token", "old-token"}}));

    EXPECT_EQ(order, (Strings{"logged", "ready_for_websocket"}));
    EXPECT_EQ(sections["auth_token"], "new-token");
    EXPECT_EQ(sections["user"]["name"], "Ayşe");
    EXPECT_EQ(auth.user().coin(), 1200);
    EXPECT_EQ(token(), "new-token");
    // There is no "indicator" entry: unlike the guest sign-in, the stored-token check shows no
    // wait. The user is written before the token.
    EXPECT_EQ(toasts, (Strings{"hide", "write user", "write auth_token"}));

    // Requests made afterwards carry the new token.
    reply(R"({"status":true,"data":{"user":{"_id":"u7"}}})");
    auto refreshed = auth.updateUserInfo();
    // The count is 2 because isLogin was the first request. This waits for the request to arrive,
    // not for its reply to be handled.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() == 2; }));
    EXPECT_EQ(fields(*server.lastRequest()).at("token"), "new-token");
}

TEST_F(AuthHelperTest, RefusedOrUnusableAcceptanceLeavesTheStoredTokenAndSignsNothingIn) {
    // Acceptance needs a Boolean true status, a token that is a non-empty string and a user that
    // is an object. The first body is a plain refusal; each of the others breaks one of these
    // conditions.
    const char* bodies[] = {
        R"({"status":false,"message":"expired"})",
        R"({"status":true,"data":{"user":{"_id":"u1"}}})",               // no token
        R"({"status":true,"data":{"token":"","user":{"_id":"u1"}}})",    // empty token
        R"({"status":true,"data":{"token":7,"user":{"_id":"u1"}}})",     // not a text
        R"({"status":true,"data":{"token":"t","user":"u1"}})",           // user not an object
        R"({"status":"true","data":{"token":"t","user":{"_id":"u1"}}})",  // status not a Boolean
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        order.clear();
        toasts.clear();
        // Assigning the whole map also removes anything an earlier pass wrote.
        sections = {{"auth_token", "kept"}};
        reply(body);
        auth.checkLogin();
        // checkLogin() puts the stored token into the global request data before the answer comes.
        // The refusal takes it out again, as checked after settle(), but leaves the stored section
        // alone.
        EXPECT_EQ(token(), "kept");
        settle();
        EXPECT_EQ(order, Strings{"loginChecked false"});
        EXPECT_EQ(toasts, Strings{"hide"});  // nothing shown, nothing written
        EXPECT_EQ(sections["auth_token"], "kept");
        EXPECT_EQ(token(), "");
    }
}

// The server is unreachable or answers with something that is no reply:
// each attempt shows the connection error, the next goes out 5000 ms later,
// and the first good reply signs in.
TEST_F(AuthHelperTest, FailedCheckRetriesEveryFiveSecondsUntilTheServerAnswers) {
    struct Case {
        const char* name;
        HttpReply failure;
    };
    // An error status outweighs the body: the 500 reply holds a well-formed refusal, yet it is
    // retried, while the same kind of body with status 200 ends the check with "loginChecked
    // false".
    const Case cases[] = {
        {"dropped connection", HttpReply::closeConnection()},
        {"bad gateway page", HttpReply::text(502, "<html>Bad Gateway</html>", "text/html")},
        {"refusal with an error status", HttpReply::json(500, R"({"status":false,"message":"x"})")},
        {"body that is not JSON", HttpReply::json(200, "{\"status\":tru")},
        {"JSON that is not an object", HttpReply::json(200, "[]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        toasts.clear();
        sections = {{"auth_token", "stored"}};
        replyWith(c.failure);
        // The server counts over the whole test, so each case measures from its own starting
        // point.
        const std::size_t before = server.requestCount();
        auth.checkLogin();
        settle();
        // A failed attempt announces no outcome, not even "loginChecked false", because the check
        // is still open while its retry waits.
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(countOf(toasts, COULD_NOT_CONNECT), 1u);

        // A second failure at the first retry.
        runtime.advance(AuthHelper::RETRY_MS - 1);
        EXPECT_EQ(auth.running(), AuthHelper::SignIn::NONE);
        runtime.advance(1);
        EXPECT_EQ(auth.running(), AuthHelper::SignIn::STORED_TOKEN);
        settle();
        EXPECT_EQ(countOf(toasts, COULD_NOT_CONNECT), 2u);
        EXPECT_TRUE(auth.retryPending());

        // The server is back.
        reply(signedInReply("fresh"));
        // The second retry waits a full period again, counted from the second failure, so the
        // interval does not grow.
        runtime.advance(AuthHelper::RETRY_MS);
        settle();
        EXPECT_EQ(order, (Strings{"logged", "ready_for_websocket"}));
        EXPECT_EQ(toasts.back(), "write auth_token");
        EXPECT_EQ(sections["auth_token"], "fresh");
        // Three requests: the first attempt, the failed retry and the one that signs in.
        EXPECT_EQ(server.requestCount() - before, 3u);
        EXPECT_FALSE(auth.retryPending());
        // Otherwise the next case would start with "fresh" still in the global request data.
        URLLoaderInline::clearGlobalData();
    }
}

TEST_F(AuthHelperTest, GuestSignInShowsItsWaitStoresAndAnnouncesInOrder) {
    reply(signedInReply("guest-token", R"({"_id":"g1","name":"Misafir","extra":{"show_tutorial":true}})"));
    auth.loginAsGuest();
    // Checked before settle(), so the wait is up before any answer. The leading "hide" clears
    // whatever was showing, such as the error of an earlier attempt.
    EXPECT_EQ(toasts, (Strings{"hide", "indicator Logging in..."}));
    EXPECT_EQ(auth.running(), AuthHelper::SignIn::GUEST);
    settle();

    auto req = server.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    EXPECT_EQ(req->path, "/api/users/loginAsGuest");
    // The guest request has no fields of its own, and no token is held here that could travel with
    // it.
    EXPECT_TRUE(fields(*req).empty());
    EXPECT_EQ(order, (Strings{"logged", "ready_for_websocket"}));
    EXPECT_EQ(sections["auth_token"], "guest-token");
    // The flag is read from the extra object inside the user, not from the user's top level.
    EXPECT_TRUE(auth.user().showTutorial());
    EXPECT_EQ(token(), "guest-token");
}

TEST_F(AuthHelperTest, GuestRefusalShowsTheServerMessageAndChangesNothing) {
    struct Case {
        const char* body;
        const char* toast;
    };
    const Case cases[] = {
        {R"({"status":false,"message":"Sunucu bakımda"})", "error Sunucu bakımda 3000"},
        {R"({"status":false})", "error Could not be connected to server. PLease check your internet connection. 3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        toasts.clear();
        reply(c.body);
        auth.loginAsGuest();
        settle();
        // The second "hide" takes the wait down before the error is shown.
        EXPECT_EQ(toasts, (Strings{"hide", "indicator Logging in...", "hide", c.toast}));
        EXPECT_TRUE(order.empty());
        EXPECT_TRUE(sections.empty());
        // A refusal is a final answer, so unlike a lost connection it must not start the retry
        // loop.
        EXPECT_FALSE(auth.retryPending());
    }
}

// No network at the guest tap: the wait, the connection error, and a new
// attempt of the guest sign-in every 5000 ms that signs in by itself once the
// server answers.
TEST_F(AuthHelperTest, FailedGuestSignInRetriesItselfUntilTheServerAnswers) {
    replyWith(HttpReply::closeConnection());
    auth.loginAsGuest();
    settle();
    // The error is the infinite one here, because it has to stay up until the retry clears it.
    EXPECT_EQ(toasts, (Strings{"hide", "indicator Logging in...", "hide", COULD_NOT_CONNECT}));

    toasts.clear();
    runtime.advance(AuthHelper::RETRY_MS - 1);
    EXPECT_EQ(auth.running(), AuthHelper::SignIn::NONE);
    // The answer is swapped while no request is running, 1 ms before the retry is due, so the
    // retry is the first to meet the working server.
    reply(signedInReply("late-token"));
    runtime.advance(1);
    EXPECT_EQ(auth.running(), AuthHelper::SignIn::GUEST);
    settle();
    auto req = server.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->path, "/api/users/loginAsGuest");
    // A retry shows the same "hide" and wait as a tap, which also removes the infinite error of
    // the failed attempt.
    EXPECT_EQ(toasts, (Strings{"hide", "indicator Logging in...", "hide", "write user", "write auth_token"}));
    EXPECT_EQ(order, (Strings{"logged", "ready_for_websocket"}));
    EXPECT_EQ(token(), "late-token");
    EXPECT_FALSE(auth.retryPending());
}

TEST_F(AuthHelperTest, OneGuestSignInAtATimeAndANewTapReplacesAWaitingRetry) {
    replyWith(HttpReply::closeConnection());
    auth.loginAsGuest();
    auth.loginAsGuest();  // on its way already: ignored
    // The ignored second call must not repeat the wait either, so exactly one indicator is logged.
    EXPECT_EQ(countOf(toasts, "indicator Logging in..."), 1u);
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(countOf(toasts, COULD_NOT_CONNECT), 1u);
    ASSERT_TRUE(auth.retryPending());

    // A tap while the retry waits starts at once and ends that loop.
    reply(signedInReply("t2"));
    // Only 1000 of the 5000 ms have passed, so the old retry would be due 4000 ms later if the new
    // tap did not cancel it.
    runtime.advance(1000);
    auth.loginAsGuest();
    EXPECT_FALSE(auth.retryPending());
    settle();
    EXPECT_EQ(order, (Strings{"logged", "ready_for_websocket"}));

    // Three full periods are enough for a surviving retry to fire; it would show up as a third
    // request and as outcomes announced twice.
    runtime.advance(3 * AuthHelper::RETRY_MS);
    pumpFor(runtime, 30);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(AuthHelperTest, UserInformationReplacesTheUserAndTheGameConstants) {
    URLLoaderInline::setGlobal("token", "tok");
    sections["user"] = {{"_id", "u1"}, {"coin", 10}};
    struct Case {
        const char* name;
        std::string body;
        bool fires;
        json user;
        std::vector<json> statics;
        Strings toasts;
    };
    // The cases depend on their order because they share the stored user. The first writes coin
    // 99, the next two write 98, and the three failures must leave that 98 untouched.
    const Case cases[] = {
        {"with game_statics", R"({"status":true,"data":{"user":{"_id":"u1","coin":99},"game_statics":{"MIN_COIN":1000,"COIN_STEP":100}}})",
         true, {{"_id", "u1"}, {"coin", 99}}, {{{"MIN_COIN", 1000}, {"COIN_STEP", 100}}}, {"write user"}},
        {"without game_statics", R"({"status":true,"data":{"user":{"_id":"u1","coin":98}}})", true,
         {{"_id", "u1"}, {"coin", 98}}, {}, {"write user"}},
        {"null game_statics", R"({"status":true,"data":{"user":{"_id":"u1","coin":98},"game_statics":null}})", true,
         {{"_id", "u1"}, {"coin", 98}}, {}, {"write user"}},
        {"refused", R"({"status":false,"message":"yok"})", false, {{"_id", "u1"}, {"coin", 98}}, {}, {"error yok 3000"}},
        {"no user object", R"({"status":true,"data":{"user":[]}})", false, {{"_id", "u1"}, {"coin", 98}}, {},
         {"error Could not be connected to server. PLease check your internet connection. 3000"}},
        // No retry follows a failed refresh: its error is one of the default length.
        {"network failure", "", false, {{"_id", "u1"}, {"coin", 98}}, {},
         {"hide", "error Could not be connected to server. PLease check your internet connection. 3000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        gameStatics.clear();
        // An empty body stands for a connection closed without a reply.
        if (c.body.empty()) replyWith(HttpReply::closeConnection());
        else reply(c.body);
        std::vector<json> fired;
        plat::ScopedConnection listen;
        {
            // The local handle ends with this block while the request is still open, so a service
            // that did not hold the signal itself would never reach the listener.
            auto signal = auth.updateUserInfo();
            listen = signal->add([&](const json& u) { fired.push_back(u); });
        }  // the service keeps the signal until the reply
        const std::size_t before = server.requestCount();
        // Each case logs at least one entry, either "write user" or an error, so the first entry
        // shows that the reply is being handled.
        ASSERT_TRUE(pumpUntil(runtime, [&] { return !toasts.empty(); }));
        runtime.advance(0);

        auto req = server.lastRequest();
        // A connection closed without a reply may be tried once more by the HTTP layer.
        if (c.body.empty()) {
            EXPECT_GE(server.requestCount(), before + 1);
        } else {
            EXPECT_EQ(server.requestCount(), before + 1);
        }
        EXPECT_EQ(req->method, "GET");
        EXPECT_EQ(req->path, "/api/users/info/");
        EXPECT_EQ(fields(*req).at("token"), "tok");
        // The signal fires once on success and stays silent on failure, so a listener learns of a
        // failed refresh only through the toast.
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(fired[0], c.user);
        }
        EXPECT_EQ(sections["user"], c.user);
        // The constants are applied only when the reply holds them; missing and null both mean no
        // call.
        EXPECT_EQ(gameStatics, c.statics);
        EXPECT_EQ(toasts, c.toasts);
    }
}

TEST_F(AuthHelperTest, PushTokenIsPutAndItsReplyIgnored) {
    URLLoaderInline::setGlobal("token", "tok");
    replyWith(HttpReply::closeConnection());
    auth.sendPushToken("push-123");
    ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() == 1; }));
    // Pumps on past the dropped connection, so that an error toast, if the failure raised one,
    // would be in the list by the last check.
    pumpFor(runtime, 30);
    auto req = server.lastRequest();
    EXPECT_EQ(req->method, "PUT");
    EXPECT_EQ(req->path, "/api/users/pushToken");
    // The call supplies only push_token; token is added from the global request data.
    EXPECT_EQ(fields(*req), (std::map<std::string, std::string>{{"push_token", "push-123"}, {"token", "tok"}}));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(AuthHelperTest, SignOutForgetsTheSignInStopsRetriesAndClosesTheRealtimeConnection) {
    sections["auth_token"] = "stored";
    replyWith(HttpReply::closeConnection());
    auth.checkLogin();
    settle();
    ASSERT_TRUE(auth.retryPending());
    sections["user"] = {{"_id", "u1"}};
    // An unrelated entry shows that signing out empties the global request data as a whole, not
    // just its token.
    URLLoaderInline::setGlobal("other", 1);

    auth.signOut();
    EXPECT_FALSE(auth.retryPending());
    EXPECT_TRUE(sections["user"].is_null());
    EXPECT_TRUE(sections["auth_token"].is_null());
    EXPECT_TRUE(URLLoaderInline::globalData().empty());
    EXPECT_EQ(realtimeClosed, 1);
    EXPECT_FALSE(auth.user().exists());

    // Two periods without a new request show that the retry was really stopped, not just reported
    // as such; the count stays at the one failed check.
    runtime.advance(2 * AuthHelper::RETRY_MS);
    pumpFor(runtime, 30);
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
}  // namespace okey::test
