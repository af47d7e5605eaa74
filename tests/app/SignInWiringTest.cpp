// The sign-in outcome and the realtime wiring of the application, against
// the local game server: no connection before a sign-in; each sign-in opens
// it (a later one closes the earlier connection first) with the one event
// handler; a sign-out closes it for good and goes back to the entrance.
#include "ClientFixture.h"

#include "link/auth/FakeSocialSignIn.h"
#include "link/codes/SocketCodes.h"
#include "link/io/LivenessWatchdog.h"
#include "lobby/EnteranceScreen.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/ui/TextInput.h"

namespace okey::test {
namespace {

class SignInWiringTest : public ::testing::Test, public ClientFixture {
protected:
    SignInWiringTest() : ClientFixture({1280, 720, "16x9"}) {}
    void SetUp() override { setUpClient(); }
    void TearDown() override { tearDownClient(); }

    FakeSocialSignIn social;
};

TEST_F(SignInWiringTest, EachSignInConnectsWithTheOneHandlerAndTheSignOutCloses) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(main().activeScreen());
    ASSERT_NE(entrance, nullptr);
    wait([] { return false; }, 500);
    EXPECT_EQ(app->socketListener(), nullptr) << "no handler before a sign-in";
    EXPECT_FALSE(connected());

    // A guest: the lobby, and the connection.
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return lobby() && connected(); }));
    ZelkConnectionListener* handler = app->socketListener();
    ASSERT_NE(handler, nullptr);
    const transport::WebSocket* first = ZelkWSocketClient::getInstance().websocket().currentTransport();
    const std::string guestId = store().getProperty("user", "_id").get<std::string>();

    // Every send arms the watchdog; the server's answer clears it.
    (void)ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::GET_MOVE_HISTORY);
    EXPECT_TRUE(LivenessWatchdog::reconnectPending());
    ASSERT_TRUE(wait([] { return !LivenessWatchdog::reconnectPending(); }));

    // A social sign-in of the same player, as from the settings panel: the
    // lobby is built anew and the connection opened again, with the same handler.
    auto* guestLobby = lobby();
    FacebookHelper::getInstance().login();
    social.completeLogin();
    ASSERT_EQ(social.calls.back(), "profile email,picture");
    social.answerProfile({"fb-7", "Ayşe", "ayse@example.org", ""});
    ASSERT_TRUE(wait([&] {
        return connected() && ZelkWSocketClient::getInstance().websocket().currentTransport() != first &&
               store().getProperty("user", "name") == "Ayşe";
    }));
    EXPECT_EQ(app->socketListener(), handler) << "one handler for the run";
    EXPECT_EQ(store().getProperty("user", "_id"), guestId) << "the guest's record carries on";
    ASSERT_TRUE(wait([&] { return lobby() && lobby() != guestLobby; }));

    // The social sign-out: the entrance, nothing stored, no token sent, and
    // the connection closed for good (the watchdog does not bring it back).
    FacebookHelper::getInstance().logout();
    social.completeLogout();
    ASSERT_TRUE(wait([&] { return dynamic_cast<EnteranceScreen*>(main().activeScreen()) != nullptr; }));
    EXPECT_FALSE(connected());
    EXPECT_TRUE(store().getObject("user").is_null());
    EXPECT_TRUE(store().getObject("auth_token").is_null());
    EXPECT_FALSE(URLLoaderInline::globalData().contains("token"));
    wait([] { return false; }, 3000);  // past the watchdog's 3100 ms at twice the speed
    EXPECT_FALSE(connected());
}

TEST_F(SignInWiringTest, OnADesktopTheSpaceBarReconnectsASecondLaterUnlessTyping) {
    device.os = "Windows 10";
    ASSERT_NO_FATAL_FAILURE(start());
    tapCentre(*dynamic_cast<EnteranceScreen*>(main().activeScreen())->guestButton());
    ASSERT_TRUE(wait([&] { return lobby() && connected(); }));
    auto transportNow = [] { return ZelkWSocketClient::getInstance().websocket().currentTransport(); };
    auto press = [&] {
        plat::KeyboardEvent space(plat::Key::SPACE, true, ' ');
        stage.keyDown.dispatch(space);
    };

    // Typing a space into a text field is text.
    const auto* before = transportNow();
    auto field = std::make_unique<plat::ui::TextInput>();
    plat::ui::TextInput* typing = stage.addChild(std::move(field));
    typing->setFocus();
    press();
    runtime.advance(1500);
    EXPECT_EQ(transportNow(), before);
    typing->clearFocus();
    stage.removeChild(typing);

    press();
    runtime.advance(999);
    EXPECT_EQ(transportNow(), before);
    runtime.advance(1);
    EXPECT_NE(transportNow(), before) << "connected again 1000 ms after the key";
    ASSERT_TRUE(wait([&] { return connected(); }));
}

}  // namespace
}  // namespace okey::test
