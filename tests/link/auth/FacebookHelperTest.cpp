/*
 * Follows a Facebook sign-in from the social service through the profile to the server, where
 * FacebookHelper does the first two steps and AuthHelper posts the result. FakeSocialSignIn
 * records the calls it gets and answers when the test says so, which lets each step be checked
 * before the next begins. FacebookHelper::IS_LOGON is static and shared by the tests; it decides
 * whether an accepted stored token goes on to a Facebook sign-in before the realtime connection.
 * The last test runs without the fixture, on the desktop's own social service.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "link/auth/AuthFixture.h"
#include "link/auth/FakeSocialSignIn.h"
#include "platform/device/social/DesktopSocialSignIn.h"

namespace okey::test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using FieldMap = std::map<std::string, std::string>;

const plat::SocialProfile ALI{"fb-42", "Ali Veli", "ali@example.org", "https://pictures.example.org/ali.jpg"};

// facebook belongs to the base class, so it is built before social and destroyed after it.
class FacebookHelperTest : public AuthFixture {
protected:
    FakeSocialSignIn social;
};

TEST_F(FacebookHelperTest, SignInThroughTheServiceThenTheServer) {
    facebook.initFacebook("app-1", "");
    reply(signedInReply("fb-token", R"({"_id":"u9","name":"Ali Veli"})"));

    facebook.login();
    EXPECT_EQ(social.calls, (Strings{"init app-1 ", "login public_profile,email"}));
    facebook.login();  // the service's sign-in is still open: ignored
    EXPECT_EQ(social.calls.size(), 2u);
    // The flag follows the service's answer, not the tap, so it is still false while the login is
    // open.
    EXPECT_FALSE(FacebookHelper::IS_LOGON);

    social.completeLogin();
    EXPECT_TRUE(FacebookHelper::IS_LOGON);
    // A completed login asks for the profile at once, but the server request starts only when the
    // profile has been answered.
    EXPECT_EQ(social.calls.back(), "profile email,picture");
    social.answerProfile(ALI);
    EXPECT_EQ(auth.running(), AuthHelper::SignIn::FACEBOOK);
    settle();

    auto req = server.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->path, "/api/users/loginWithFacebook");
    EXPECT_EQ(fields(*req), (FieldMap{{"fb_id", "fb-42"},
                                      {"email", "ali@example.org"},
                                      {"photo", "https://pictures.example.org/ali.jpg"},
                                      {"name", "Ali Veli"}}));
    // This path announces logged_with_facebook in place of logged. The leading logged_in comes
    // from FacebookHelper, the other two from AuthHelper.
    EXPECT_EQ(order, (Strings{"logged_in", "logged_with_facebook", "ready_for_websocket"}));
    EXPECT_EQ(toasts, (Strings{"analytics Facebook login", "analytics Facebook login", "hide",
                               "indicator Logging with Facebook...", "hide", "write user", "write auth_token"}));
    EXPECT_EQ(sections["auth_token"], "fb-token");
}

TEST_F(FacebookHelperTest, OpenSessionGoesStraightToTheProfileAndATokenHeldTravelsAlong) {
    social.sessionOpen = true;
    URLLoaderInline::setGlobal("token", "guest-token");
    reply(signedInReply("fb-token"));
    facebook.login();
    // With a session already open the service's login is skipped, so the profile request is the
    // only call.
    EXPECT_EQ(social.calls, Strings{"profile email,picture"});
    EXPECT_TRUE(FacebookHelper::IS_LOGON);
    social.answerProfile(ALI);
    settle();
    // The guest token goes along with the profile fields, so the server gets both identities in
    // one request; its reply then replaces that token with "fb-token".
    EXPECT_EQ(fields(*server.lastRequest()).at("token"), "guest-token");
    EXPECT_EQ(order, (Strings{"logged_in", "logged_with_facebook", "ready_for_websocket"}));
    EXPECT_EQ(token(), "fb-token");
}

// Nothing reaches the server and nothing is shown when the service does not
// give a user; no identity is ever made up for a profile without an id.
TEST_F(FacebookHelperTest, CancelledFailedOrIncompleteServiceAnswersEndTheFlowQuietly) {
    struct Case {
        const char* name;
        void (*answer)(FakeSocialSignIn&);
    };
    const Case cases[] = {
        {"cancelled", [](FakeSocialSignIn& s) { s.cancelLogin(); }},
        {"failed", [](FakeSocialSignIn& s) { s.failLogin("network"); }},
        {"profile failed",
         [](FakeSocialSignIn& s) {
             s.completeLogin();
             s.failProfile("timeout");
         }},
        {"profile without id",
         [](FakeSocialSignIn& s) {
             s.completeLogin();
             s.answerProfile({"", "Nobody", "n@example.org", ""});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to begin with the service's login; an open session would go straight to
        // the profile.
        social.sessionOpen = false;
        toasts.clear();
        facebook.login();
        c.answer(social);
        // Both flags must drop after each ending, or the next login() would be ignored as one
        // still open.
        EXPECT_FALSE(facebook.loginPending());
        EXPECT_FALSE(facebook.profilePending());
        EXPECT_EQ(auth.running(), AuthHelper::SignIn::NONE);
        EXPECT_EQ(toasts, Strings{"analytics Facebook login"});
    }
    pumpFor(runtime, 20);
    EXPECT_EQ(server.requestCount(), 0u);
    // Only ready_for_websocket is ruled out, because a case that completes the service's login may
    // still announce logged_in before its profile fails.
    EXPECT_TRUE(std::find(order.begin(), order.end(), "ready_for_websocket") == order.end());
}

TEST_F(FacebookHelperTest, ServerRefusalAndNetworkFailureAreShownWithoutRetry) {
    social.sessionOpen = true;
    reply(R"({"status":false,"message":"Hesap kapalı"})");
    facebook.login();
    social.answerProfile(ALI);
    settle();
    EXPECT_EQ(toasts.back(), "error Hesap kapalı 3000");

    // The body is a well-formed refusal, but the 503 makes it count as a failed connection, so the
    // connection text is shown.
    reply(R"({"status":false})", 503);
    facebook.login();
    social.answerProfile(ALI);
    settle();
    // No retry: the error is one of the default length, not a held one.
    EXPECT_EQ(toasts.back(), "error Could not be connected to server. PLease check your internet connection. 3000");
    EXPECT_FALSE(auth.retryPending());
    runtime.advance(2 * AuthHelper::RETRY_MS);
    pumpFor(runtime, 30);
    // One request for each login() call; two retry periods have added none.
    EXPECT_EQ(server.requestCount(), 2u);
    // logged_in reports the social service's side only, so it is announced even though the server
    // turned both attempts down.
    EXPECT_EQ(order, (Strings{"logged_in", "logged_in"}));
    EXPECT_TRUE(sections.empty());
}

TEST_F(FacebookHelperTest, AcceptedStoredTokenWithASocialUserSignsInAgainBeforeTheRealtimeConnection) {
    // With this flag set, an accepted stored token leads to a second sign-in with the Facebook
    // profile.
    FacebookHelper::IS_LOGON = true;
    social.sessionOpen = true;
    sections["auth_token"] = "stored";
    reply(signedInReply("renewed"));
    auth.checkLogin();
    settle();
    // ready_for_websocket is held back here until the Facebook sign-in has been accepted too.
    EXPECT_EQ(order, Strings{"logged"});
    EXPECT_EQ(social.calls, Strings{"profile email,picture"});

    reply(signedInReply("fb-token"));
    social.answerProfile(ALI);
    settle();
    // The second request carries the token that isLogin has just renewed, not the stored one.
    EXPECT_EQ(fields(*server.lastRequest()).at("token"), "renewed");
    EXPECT_EQ(order, (Strings{"logged", "logged_with_facebook", "ready_for_websocket"}));
}

TEST_F(FacebookHelperTest, AcceptedStoredTokenWithAFailedProfileOpensNoRealtimeConnection) {
    FacebookHelper::IS_LOGON = true;
    sections["auth_token"] = "stored";
    reply(signedInReply("renewed"));
    auth.checkLogin();
    settle();
    social.failProfile("gone");
    pumpFor(runtime, 20);
    // The stored token was accepted, but the failed profile ends the flow, so ready_for_websocket
    // is not announced.
    EXPECT_EQ(order, Strings{"logged"});
}

TEST_F(FacebookHelperTest, SignOutThroughTheServiceAndFriendList) {
    social.sessionOpen = true;
    FacebookHelper::IS_LOGON = true;
    facebook.logout();
    EXPECT_EQ(social.calls, Strings{"logout"});
    // As with the login, the flag and logged_out wait for the service's answer.
    social.completeLogout();
    EXPECT_FALSE(FacebookHelper::IS_LOGON);
    EXPECT_EQ(order, Strings{"logged_out"});
    EXPECT_EQ(toasts, Strings{"analytics Facebook logout"});
    facebook.logout();  // no session: the service is not asked
    EXPECT_EQ(social.calls.size(), 1u);

    std::vector<json> lists;
    plat::ConnectionBag listen;
    // Each call to getFbFriends() gets its own signal. The first listener stays connected, yet the
    // later answer reaches only the second, which is why lists ends with one entry and not two.
    listen += facebook.getFbFriends()->add([&](const json& l) { lists.push_back(l); });
    social.failFriends();
    EXPECT_TRUE(lists.empty());
    listen += facebook.getFbFriends()->add([&](const json& l) { lists.push_back(l); });
    social.answerFriends({ALI});
    social.answerFriends({});  // answers no one: the signal fired once
    ASSERT_EQ(lists.size(), 1u);
    // An entry has only id, name and picture; the e-mail address in ALI is left out.
    EXPECT_EQ(lists[0], json::parse(R"([{"id":"fb-42","name":"Ali Veli","picture":"https://pictures.example.org/ali.jpg"}])"));
}

// The desktop has no social sign-in: the button says so, nothing else happens.
TEST(DesktopSocialSignIn, SaysItIsNotAvailableAndNeverMakesUpAUser) {
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    // Without a set instance, instance() falls back to the desktop implementation.
    plat::SocialSignIn::setInstance(nullptr);
    plat::SocialSignIn& desktop = plat::SocialSignIn::instance();
    EXPECT_FALSE(desktop.isAvailable());
    EXPECT_FALSE(desktop.isSessionOpen());

    Strings seen;
    plat::ConnectionBag c;
    c += desktop.signedIn.add([&] { seen.push_back("signedIn"); });
    c += desktop.failed.add([&](const std::string& why) { seen.push_back("failed " + why); });
    c += desktop.profileLoaded.add([&](const plat::SocialProfileResult& r) {
        seen.push_back(r.ok ? "profile " + r.profile.id : "no profile");
    });
    desktop.login(FacebookHelper::READ_PERMISSIONS);
    desktop.requestProfile(FacebookHelper::PROFILE_FIELDS);
    // Both answers come from the loop, not from inside the calls, so nothing has been seen until
    // the runtime advances.
    EXPECT_TRUE(seen.empty());
    runtime.advance(0);
    EXPECT_EQ(seen, (Strings{std::string("failed ") + plat::DesktopSocialSignIn::NOT_AVAILABLE, "no profile"}));

    Strings toasts;
    AuthHooks hooks;
    hooks.errorToast = [&](const std::string& m, double d) { toasts.push_back(m + " " + std::to_string(int(d))); };
    // Only the error toast is hooked, and it captures a local list by reference, so the hooks are
    // cleared again at the end of the test.
    AuthHelper::setHooks(hooks);
    FacebookHelper facebook;
    facebook.login();
    runtime.advance(0);
    EXPECT_EQ(toasts, Strings{"Facebook sign-in is not available on this device. 3000"});
    EXPECT_FALSE(FacebookHelper::IS_LOGON);
    AuthHelper::setHooks({});
}

}  // namespace
}  // namespace okey::test
