// The client from its start, with an empty data folder, against a REST
// server on 127.0.0.1: the entrance screen, its buttons and the sign-out.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/auth/FakeSocialSignIn.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/AuthService.h"
#include "lobby/EnteranceScreen.h"
#include "platform/assets/AssetFolder.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/PopUpManager.h"
#include "shell/CustomBootstrap.h"
#include "shell/GlobalSignalPool.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/LocalHttpServer.h"
#include "support/SilentAudio.h"
#include "support/Pump.h"

namespace okey::test {
namespace {

using nlohmann::json;

// The tests compare the token and the name in this reply with what the client stores, so a change
// here must be made there too.
const std::string GUEST_REPLY =
    R"({"status":true,"data":{"token":"guest-7f3a","user":{"_id":"g1","name":"Misafir 7f3a","coin":10000}}})";

class EnteranceScreenTest : public ::testing::Test {
protected:
    EnteranceScreenTest() {
        static std::atomic<int> serial{0};
        // Process id and serial together give each fixture its own folder, such as 4242-0 and then
        // 4242-1, so test processes running side by side don't share stored data.
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "lobby-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // A process id can come round again, so a folder left by a run that broke off is emptied
        // first; the tests rely on finding no stored token.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        // The folder, device, sounds and server base are held in statics that the client uses, so
        // they are set here, before start() builds anything.
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        // The local server speaks plain HTTP, so its origin is listed for the client by name.
        settings.plainHttpOrigins = {server.origin()};
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
    }
    ~EnteranceScreenTest() override {
        // The bootstrap was built with a reference to the service, so it has to go first.
        bootstrap.reset();
        service.reset();
        ScreenPool::reset();
        GlobalStyles::installed = false;
        Toast::globalShowLocation = std::string(Toast::LOCATION_BOTTOM);
        // The static holds a bare pointer to the client that this fixture owns. It is cleared here
        // because the members are destroyed only after this body ends; the same goes for the
        // sounds and the device below.
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        FacebookHelper::IS_LOGON = false;
        SharedObjectManager::resetInstance();
        // Listeners on this static signal would outlive the test that added them and be called in
        // the next one.
        GlobalSignalPool::userUpdated.removeAll();
        StaticPool::resetGameStatics();
        StaticPool::resetShared();
        StaticPool::setSoundManager(nullptr);
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
        // The stores are closed before their folder is deleted, so none is still open on files
        // that are gone.
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    // Starts the client and runs it until the first screen is up.
    void start() {
        // The callback only counts its calls, which lets the sign-out test check that it ran
        // exactly once.
        service = std::make_unique<AuthService>([this] { ++realtimeClosed; });
        Main::Services services;
        services.assetFolder = plat::appAssetFolder();
        bootstrap = std::make_unique<CustomBootstrap>(runtime, stage, *service, std::move(services));
        // Runs 16 ms steps of manual time until a screen is active, and gives up after 2000 of
        // them, 32 seconds on the clock, so a failed start can't hang the test.
        for (int i = 0; i < 2000 && !app().activeScreen(); ++i) runtime.advance(16);
        // A fatal failure leaves only this function, which is why the tests wrap start() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(app().assetsLoaded());
    }
    // Valid only after start(), as the bootstrap is null until then.
    Main& app() { return *bootstrap->main(); }
    // Gives null when another screen is active, so a test can use it to ask whether the entrance
    // is showing.
    EnteranceScreen* entrance() { return dynamic_cast<EnteranceScreen*>(app().activeScreen()); }
    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

    // Touches the centre of the target and lets go at the same point and time. Deferred work runs
    // after each half, so what the press and the release queued is done when the tap returns.
    void tap(plat::DisplayObject& target) {
        auto bounds = target.stageBounds();
        ASSERT_TRUE(bounds);
        const float x = bounds->x + bounds->width / 2, y = bounds->y + bounds->height / 2;
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    // The kind and the words of the toast on screen.
    std::string toast() {
        auto* box = Toast::getInstance().box();
        if (!box) return "";
        std::string words;
        // Goes through all children and keeps the text of the last text field; with no toast up
        // the result is empty.
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) words = t->text();
        return box->name() + ": " + words;
    }

    std::filesystem::path dataDir;
    // The device language is Turkish, which is why the expected toasts are in Turkish.
    FakeDevice device{"tr"};
    plat::SoundManager sounds{std::make_unique<SilentBackend>()};
    // Answers the guest sign-in only; a test that needs another path replaces the handler before
    // it starts the client.
    LocalHttpServer server{[](const RecordedRequest& r) {
        if (r.path == "/api/users/loginAsGuest") return HttpReply::json(200, GUEST_REPLY);
        return HttpReply::json(404, R"({"status":false})");
    }};
    // The order of these members matters: the runtime is built on the clock and the client on the
    // runtime, and destruction runs the other way round.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    std::unique_ptr<plat::HttpClient> client;
    AuthHelper auth;
    FacebookHelper facebook;
    FakeSocialSignIn social;
    plat::Stage stage{1280, 720};
    std::unique_ptr<AuthService> service;
    std::unique_ptr<CustomBootstrap> bootstrap;
    int realtimeClosed = 0;
};

TEST_F(EnteranceScreenTest, GuestSignInFromAnEmptyDataFolder) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(entrance(), nullptr);
    EXPECT_EQ(app().activeScreenID(), ScreenPool::ENTERANCE_SCREEN);
    EXPECT_EQ(server.requestCount(), 0u);  // no stored token, no check
    auto* group = entrance()->buttonsGroup();
    ASSERT_EQ(group->numChildren(), 2);
    EXPECT_EQ(group->getChildAt(0), entrance()->facebookButton());
    EXPECT_EQ(group->getChildAt(1), entrance()->guestButton());
    EXPECT_EQ(entrance()->guestButton()->name(), "btn_enterance_guest_login");

    runtime.advance(100);
    // The picture is checked only where an offscreen context exists; the rest of the test runs
    // without one.
    if (plat::gl::OffscreenContext::instance()) {
        const std::string path = std::string(OKEY_BINARY_DIR) + "/lobby-entrance-snapshot.png";
        ASSERT_TRUE(plat::gl::renderToPng(stage, path));
        auto pixels = plat::gl::renderToPixels(stage);
        ASSERT_TRUE(pixels);
        // The guest button is orange and the social button blue on the whole.
        auto mean = [&](plat::DisplayObject* o) {
            auto b = o->stageBounds();
            double sum[3] = {0, 0, 0};
            int n = 0;
            // Steps of two in both directions read about one pixel in four, enough for a mean
            // colour.
            for (int y = int(b->y); y < int(b->y + b->height); y += 2)
                for (int x = int(b->x); x < int(b->x + b->width); x += 2, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += pixels->at(x, y)[c];
            return std::array<double, 3>{sum[0] / n, sum[1] / n, sum[2] / n};
        };
        auto guest = mean(entrance()->guestButton());
        auto social = mean(entrance()->facebookButton());
        // Index 0 is red and 2 is blue. The margins leave room for the label and shading, which
        // pull the mean away from the plain colour.
        EXPECT_GT(guest[0], guest[2] + 80) << "guest button not orange";
        EXPECT_GT(social[2], social[0] + 40) << "social button not blue";
    }

    tap(*entrance()->guestButton());
    // Read straight after the tap, before the runtime is pumped and the server's reply can change
    // what is on screen.
    EXPECT_EQ(toast(), "indicator: Giriş yapılıyor...");
    // The request goes to a real local server, so the test pumps until the token is stored instead
    // of advancing by a fixed time.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return store().getObject("auth_token").is_string(); }));
    runtime.runDeferred();

    auto req = server.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    EXPECT_EQ(req->path, "/api/users/loginAsGuest");
    EXPECT_EQ(store().getObject("auth_token"), "guest-7f3a");
    EXPECT_EQ(store().getObject("user")["name"], "Misafir 7f3a");
    EXPECT_EQ(app().activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_EQ(app().stackSize(), 1);

    // On disk, for the next start.
    store().flush();
    // Read after the flush, so the file holds what the store has in memory.
    std::ifstream file(dataDir / (StaticPool::APP_NAME + ".json"));
    std::stringstream text;
    text << file.rdbuf();
    // With exceptions off, bad text gives a discarded value, and the next check fails showing the
    // text instead of throwing.
    json onDisk = json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(onDisk.is_object()) << text.str();
    EXPECT_EQ(onDisk["auth_token"], "guest-7f3a");
}

TEST_F(EnteranceScreenTest, SocialButtonOnADeviceWithoutTheServiceSaysSo) {
    social.available = false;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(entrance(), nullptr);
    tap(*entrance()->facebookButton());
    EXPECT_EQ(toast(), "error: Facebook ile giriş bu cihazda kullanılamıyor.");
    runtime.advance(16);
    EXPECT_TRUE(social.calls.empty());
    // Gives a request sent by mistake time to arrive before the count is read.
    pumpFor(runtime, 20);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(app().activeScreenID(), ScreenPool::ENTERANCE_SCREEN);
}

TEST_F(EnteranceScreenTest, SocialSignOutReturnsToTheEntranceAndForgetsTheSignIn) {
    // The open session and the handler are both set before start(), so the client never meets the
    // default ones.
    social.sessionOpen = true;
    server.setHandler([](const RecordedRequest& r) {
        if (r.path == "/api/users/loginWithFacebook")
            return HttpReply::json(200, R"({"status":true,"data":{"token":"fb-1","user":{"_id":"f1"}}})");
        return HttpReply::json(404, "{}");
    });
    ASSERT_NO_FATAL_FAILURE(start());
    tap(*entrance()->facebookButton());
    // Exactly one call with these fields must be waiting, as the next line answers it.
    ASSERT_EQ(social.calls, std::vector<std::string>{"profile email,picture"});
    social.answerProfile({"fb-1", "Ali", "ali@example.org", ""});
    ASSERT_TRUE(pumpUntil(runtime, [&] { return app().activeScreenID() == ScreenPool::MAIN_STACK_SCREEN; }));
    EXPECT_EQ(URLLoaderInline::globalData().value("token", ""), "fb-1");

    FacebookHelper::getInstance().logout();
    // The sign-out ends only when the social service reports back, so the fake has to finish it
    // before the entrance can be expected.
    social.completeLogout();
    runtime.advance(1000);
    EXPECT_EQ(app().activeScreenID(), ScreenPool::ENTERANCE_SCREEN);
    EXPECT_NE(entrance(), nullptr);
    // Still one: the entrance took the place of the main screen and was not laid on top of it.
    EXPECT_EQ(app().stackSize(), 1);
    EXPECT_TRUE(store().getObject("user").is_null());
    EXPECT_TRUE(store().getObject("auth_token").is_null());
    EXPECT_TRUE(URLLoaderInline::globalData().empty());
    EXPECT_EQ(realtimeClosed, 1);
}

}  // namespace
}  // namespace okey::test
