// The settings panel on a 1280 x 720 stage with the committed art, the
// manual clock and a fresh store: the switches, the entry-chip and hands
// rules, the settings sent on teardown, the language switch and the social
// button.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/auth/FakeSocialSignIn.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellFixture.h"
#include "shell/settings/GeneralOptionsPopUp.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Gives each test its own data folder, device, store and language, and replaces what the panel
// would reach outside itself with recorders: sent for the settings, errors for sign-in messages
// and lobbyRebuilds for the lobby. Much of this state is static, so whatever the constructor sets
// the destructor has to put back, or it would leak into the next test.
class GeneralOptionsPopUpTest : public shelltest::ShellFixture {
protected:
    GeneralOptionsPopUpTest() {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process.
        static std::atomic<int> serial{0};
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "settings-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        // The store is pointed at the empty folder before the language and the options are
        // touched, so no earlier run's values are read.
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        for (const char* name : {"thumb", "track_gray"}) StaticPool::am().addTexture(name, art().getTexture(name));
        OptionsPool::CHANGED_REMOTE_OPTION = false;
        LanguageSelector::selectLanguage("tr");
        // These hooks capture this, which is why the destructor must reset them before the fixture
        // is gone.
        GeneralOptionsPopUp::setSettingsSender([this](const json& v) { sent.push_back(v); });
        GeneralOptionsPopUp::setLobbyHooks([this] { return lobbyHome; }, [this] { ++lobbyRebuilds; });
        AuthHooks hooks;
        hooks.errorToast = [this](const std::string& m, double) { errors.push_back(m); };
        AuthHelper::setHooks(hooks);
    }
    ~GeneralOptionsPopUpTest() override {
        // Pop-ups go first, while the hooks, options and sounds they may use on teardown are still
        // in place, and the deferred work is run for the same reason. The resets follow, and the
        // folder is deleted only after the stores are closed.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        ScreenPool::reset();
        GeneralOptionsPopUp::resetHooks();
        AuthHelper::setHooks({});
        FacebookHelper::IS_LOGON = false;
        OptionsPool::CHANGED_REMOTE_OPTION = false;
        StaticPool::resetGameStatics();
        StaticPool::resetShared();
        StaticPool::setSoundManager(nullptr);
        SharedObjectManager::resetInstance();
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    // Sets what the panel starts from: the chips owned, the chosen entry chips and the number of
    // hands. The changed flag is cleared last, so that this preparation does not count as a change
    // to be sent.
    void givePlayer(double coin, double minCoin, uint32_t turns) {
        store().setProperty("user", "coin", coin, true);
        OptionsPool::setMIN_COIN(minCoin);
        OptionsPool::setTURNS(turns);
        OptionsPool::CHANGED_REMOTE_OPTION = false;
    }
    GeneralOptionsPopUp* openPanel() {
        GeneralOptionsPopUp* p = GeneralOptionsPopUp::open();
        frames(600);  // slid in
        return p;
    }
    // 200 ms covers the slide out. Sending takes place on teardown, so a test must wait for this
    // before it looks at sent.
    void closePanel(GeneralOptionsPopUp* p) {
        p->close();
        frames(200);
    }
    // Null when no panel is open, which the tests use to check that it has gone.
    GeneralOptionsPopUp* shownPanel() {
        return dynamic_cast<GeneralOptionsPopUp*>(
            plat::ui::PopUpManager::instance().getPopUpByName("GeneralOptionsPopUp"));
    }
    // Returns the text of the first text field in the toast's box, or an empty string when there
    // is no box, so comparing with "" checks that no toast is showing.
    std::string toastText() {
        auto* box = Toast::getInstance().box();
        if (!box) return "";
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) return t->text();
        return "";
    }
    static std::string iconName(ExtButton* b) { return b->defaultIcon() ? b->defaultIcon()->name() : ""; }
    void tapCentre(plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        tap(b->x + b->width / 2, b->y + b->height / 2);
    }

    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    std::vector<json> sent;
    std::vector<std::string> errors;
    // Read through the hook at the moment the panel asks, so a test can change it after the
    // fixture is built.
    bool lobbyHome = false;
    int lobbyRebuilds = 0;
    AuthHelper auth;
    FacebookHelper facebook;
    FakeSocialSignIn social;
};

struct Range {
    double value, minimum, maximum;
};
void expectRange(const plat::ui::Slider& s, Range r) {
    EXPECT_DOUBLE_EQ(s.value(), r.value);
    EXPECT_DOUBLE_EQ(s.minimum(), r.minimum);
    EXPECT_DOUBLE_EQ(s.maximum(), r.maximum);
}

TEST_F(GeneralOptionsPopUpTest, HandsMultiplyTheChosenEntryChips) {
    givePlayer(100000, 1000, 1);
    GeneralOptionsPopUp* p = openPanel();
    auto& coin = *p->coinSlider();
    auto& hands = *p->turnNumberSlider();
    expectRange(coin, {1000, 750, 100000});
    EXPECT_EQ(p->enterCoinValueLabel()->text(), "1000$");

    struct Step {
        double hands;
        Range coin;
        uint32_t shownHands;
    };
    // The stake grows with the cube of the hands: 1000 x 2 x 2 x 2 = 8000, then 27000 and 64000.
    // The minimum follows the same factor from 750, giving 6000, 20250 and 48000, while the
    // maximum stays at the player's chips. Five hands would need 1000 x 125 = 125000, above
    // 100000, so the slider returns to four and the stake and range stay as they were.
    const Step steps[] = {
        {2, {8000, 6000, 100000}, 2},
        {3, {27000, 20250, 100000}, 3},
        {4, {64000, 48000, 100000}, 4},
        {5, {64000, 48000, 100000}, 4},  // 125000 chips are more than the player has
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hands);
        hands.setValue(s.hands);
        expectRange(coin, s.coin);
        EXPECT_DOUBLE_EQ(hands.value(), s.shownHands);
        EXPECT_EQ(OptionsPool::TURNS(), s.shownHands);
        EXPECT_EQ(p->turnNumberLabel()->text(), "EL SAYISI " + std::to_string(s.shownHands));
    }
    EXPECT_EQ(p->enterCoinValueLabel()->text(), "64000$");
    EXPECT_DOUBLE_EQ(OptionsPool::MIN_COIN(), 1000);  // the hands rule keeps the player's own choice

    // The stake goes out and stays as the next opening's start.
    closePanel(p);
    EXPECT_EQ(shownPanel(), nullptr);
    // Until the panel closes, MIN_COIN holds the player's own 1000. The teardown replaces it with
    // the stake on show, which is also what is sent.
    EXPECT_DOUBLE_EQ(OptionsPool::MIN_COIN(), 64000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["turns"], 4);
    EXPECT_EQ(sent[0]["min_coin"], 64000);

    // Three hands of 64000 are beyond the chips: back to the four shown.
    p = openPanel();
    expectRange(*p->coinSlider(), {64000, 48000, 100000});
    // The stored 64000 now counts as the chosen stake, so three hands would ask for 64000 x 27 =
    // 1728000 chips. Even a move to fewer hands can therefore be refused.
    p->turnNumberSlider()->setValue(3);
    EXPECT_DOUBLE_EQ(p->turnNumberSlider()->value(), 4);
    EXPECT_EQ(OptionsPool::TURNS(), 4u);
    expectRange(*p->coinSlider(), {64000, 48000, 100000});
}

TEST_F(GeneralOptionsPopUpTest, FewerHandsClampToTheRangeThenWidenIt) {
    givePlayer(100000, 1000, 1);
    GeneralOptionsPopUp* p = openPanel();
    p->turnNumberSlider()->setValue(3);
    p->turnNumberSlider()->setValue(1);
    // Going from three hands to one asks for 1000 again, but the range still starts at 20250 at
    // that moment and holds the value there. Only then does the minimum drop to 750, which leaves
    // 20250 as the stake.
    expectRange(*p->coinSlider(), {20250, 750, 100000});
    EXPECT_EQ(p->enterCoinValueLabel()->text(), "20250$");

    // The player's own moves are kept at once, and the step buttons stay in range.
    p->coinSlider()->setValue(5000);
    EXPECT_DOUBLE_EQ(OptionsPool::MIN_COIN(), 5000);
    tapCentre(*p->plusButton());
    // One tap on plus moves the stake by 50, and it is stored as the player's choice just as a
    // move of the slider is.
    EXPECT_DOUBLE_EQ(p->coinSlider()->value(), 5050);
    EXPECT_DOUBLE_EQ(OptionsPool::MIN_COIN(), 5050);
    p->coinSlider()->setValue(750);
    tapCentre(*p->minusButton());
    // Another 50 down would give 700, below the minimum, so the value stays at 750.
    EXPECT_DOUBLE_EQ(p->coinSlider()->value(), 750);
}

TEST_F(GeneralOptionsPopUpTest, AChoiceAfterAnUnchangedHandsMoveIsKept) {
    givePlayer(100000, 1000, 1);
    GeneralOptionsPopUp* p = openPanel();
    p->turnNumberSlider()->setValue(4);
    p->turnNumberSlider()->setValue(5);  // set back to 4: the stake does not move
    // The refused fifth hand leaves the stake at 64000, so the coin slider had no change to
    // report. The next real move, which lies inside 48000 to 100000, must still be taken as the
    // player's own and stored.
    p->coinSlider()->setValue(70000);
    EXPECT_DOUBLE_EQ(OptionsPool::MIN_COIN(), 70000);
}

TEST_F(GeneralOptionsPopUpTest, PlayersWithFewChips) {
    struct Case {
        double coin;
        Range range;
        bool refused;
    };
    // With 500 chips the player is below the smallest stake of 750, so the closing sends nothing
    // and shows the toast. With exactly 750 the settings go out, and the maximum is raised to 751
    // so that minimum and maximum differ.
    const Case cases[] = {
        {500, {750, 750, 750}, true},   // the layout's range stays
        {750, {750, 750, 751}, false},  // a range of one chip, so the slider can move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        sent.clear();
        givePlayer(c.coin, 750, 1);
        // Stored as off, so that switching it on below is a real change and the closing has
        // something to send.
        store().setProperty("user", "general_settings.invitation", false, true);
        GeneralOptionsPopUp* p = openPanel();
        expectRange(*p->coinSlider(), c.range);
        p->invitationSwitch()->setSelected(true);
        closePanel(p);
        EXPECT_EQ(sent.size(), c.refused ? 0u : 1u);
        EXPECT_EQ(toastText(), c.refused ? GeneralOptionsPopUp::NOT_ENOUGH_COIN : "");
        // A refused teardown keeps the change for the next one that passes.
        EXPECT_EQ(OptionsPool::CHANGED_REMOTE_OPTION, c.refused);
        // The toast of the refused case must be gone before the next case, which expects no toast
        // text.
        frames(5000);  // the toast goes
    }
}

TEST_F(GeneralOptionsPopUpTest, OnlyServerSideChangesAreSent) {
    givePlayer(100000, 8000, 2);  // the stake a closing with two hands stored
    // Stored explicitly, because a missing value reads as true and the full comparison at the end
    // expects false.
    store().setProperty("user", "general_settings.notification", false, true);
    struct Case {
        const char* what;
        std::function<void(GeneralOptionsPopUp&)> change;
        bool sends;
    };
    // The cases share one store and build on each other, so their order matters: the team switch
    // turned on in the third case is still on in the last one, whose message is compared in full
    // below.
    const Case cases[] = {
        {"sound", [](GeneralOptionsPopUp& p) { p.soundSwitch()->setSelected(!p.soundSwitch()->isSelected()); }, false},
        {"vibration", [](GeneralOptionsPopUp& p) { p.vibrateSwitch()->setSelected(true); }, false},
        {"team", [](GeneralOptionsPopUp& p) { p.teamSwitch()->setSelected(true); }, true},
        {"nothing", [](GeneralOptionsPopUp&) {}, false},
        {"friends", [](GeneralOptionsPopUp& p) { p.friendRequestSwitch()->setSelected(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        GeneralOptionsPopUp* p = openPanel();
        c.change(*p);
        closePanel(p);
        EXPECT_EQ(sent.size(), c.sends ? 1u : 0u);
    }
    // The device settings were stored all the same; sound also reached the effects.
    EXPECT_TRUE(OptionsPool::VIBRATION());
    EXPECT_FALSE(OptionsPool::SOUND());
    EXPECT_TRUE(sounds.isMuted(ShellServices::FX_GROUP));
    // One change sends the whole set of server-side settings, not just the switch that moved.
    // Sound and vibration are absent because they stay on the device.
    const json expected = {{"turns", 2},         {"min_coin", 8000},       {"is_team", true},
                           {"is_folding", false}, {"is_assist", false},     {"invitation", false},
                           {"friend_request", true}, {"notification", false}};
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);
}

TEST_F(GeneralOptionsPopUpTest, NotificationSwitchShowsTheStoredReading) {
    givePlayer(100000, 1000, 1);
    GeneralOptionsPopUp* p = openPanel();
    EXPECT_TRUE(p->notificationSwitch()->isSelected());  // nothing stored reads true
    p->notificationSwitch()->setSelected(false);
    EXPECT_FALSE(p->notificationSwitch()->isSelected());
    EXPECT_FALSE(OptionsPool::NOTIFICATION());
    EXPECT_TRUE(OptionsPool::CHANGED_REMOTE_OPTION);
}

// Switching the language closes the panel and opens a new one in its place, so p must not be used
// after the switch. The old panel's teardown sends the settings, and the lobby is rebuilt only if
// its home page is showing.
TEST_F(GeneralOptionsPopUpTest, LanguageSwitchReplacesThePanel) {
    for (bool home : {true, false}) {
        SCOPED_TRACE(home);
        givePlayer(100000, 1000, 1);
        // The first pass ends in English, so Turkish is stored again for the second. The flag is
        // cleared afterwards so that this line alone causes no sending.
        OptionsPool::setLANGUAGE("tr");
        OptionsPool::CHANGED_REMOTE_OPTION = false;
        lobbyHome = home;
        lobbyRebuilds = 0;
        sent.clear();
        GeneralOptionsPopUp* p = openPanel();
        EXPECT_EQ(p->languageLabel()->text(), "Türkçe");
        EXPECT_EQ(p->titleLabel()->text(), "AYARLAR");

        p->languageSwitch()->setSelected(false);
        EXPECT_EQ(LanguageSelector::language(), "en");
        EXPECT_EQ(OptionsPool::LANGUAGE(), "en");
        EXPECT_EQ(lobbyRebuilds, home ? 1 : 0);
        EXPECT_EQ(sent.size(), 1u);  // the language alone marks the settings changed
        // A count of one right after the switch, with no time passed, shows that the old panel is
        // removed at once and does not slide out beside the new one.
        EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 1);
        GeneralOptionsPopUp* fresh = shownPanel();
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(fresh, p);
        frames(16);
        // After 16 ms the new panel is still partly transparent, so it plays the normal entrance;
        // its texts are checked once that is over.
        EXPECT_LT(fresh->alpha(), 1.0f);  // sliding in
        frames(600);
        EXPECT_EQ(fresh->languageLabel()->text(), "English");
        EXPECT_EQ(fresh->titleLabel()->text(), "OPTIONS");
        EXPECT_FALSE(fresh->languageSwitch()->isSelected());
        closePanel(fresh);
    }
}

// The lobby is found through the application's navigators: rebuilt on its
// home page only.
TEST_F(GeneralOptionsPopUpTest, LanguageSwitchRebuildsTheLobbyOnItsHomePageOnly) {
    GeneralOptionsPopUp::setLobbyHooks({}, {});
    using plat::ui::StackScreenNavigator;
    int shellsMade = 0;
    StackScreenNavigator* lobby = nullptr;
    // The factory counts how often the main screen is built, so a rebuild shows up as shellsMade
    // going from 1 to 2. It also keeps lobby pointing at the newest inner navigator, since the
    // previous one goes with its screen.
    ScreenPool::setScreenFactory(ScreenPool::MAIN_STACK_SCREEN, [&] {
        ++shellsMade;
        auto shell = std::make_unique<plat::ui::LayoutGroup>();
        auto nav = std::make_unique<StackScreenNavigator>();
        nav->setName("screenNavigator");
        for (const auto& id : {ScreenPool::MAIN_SUB_SCREEN, ScreenPool::TOURNAMENT_SUB_SCREEN})
            nav->addScreen(id, {[] { return std::make_unique<plat::ui::LayoutGroup>(); }, {}});
        nav->setRootScreenID(ScreenPool::MAIN_SUB_SCREEN);
        lobby = shell->addChild(std::move(nav));
        return std::unique_ptr<plat::DisplayObject>(std::move(shell));
    });
    // Index 0 puts the application's navigator behind whatever is already on the stage.
    auto* app = stage.addChildAt(std::make_unique<StackScreenNavigator>(), 0);
    ScreenPool::registerScreens(*app, ScreenPool::MAIN_STACK_SCREEN);
    ASSERT_EQ(shellsMade, 1);
    EXPECT_TRUE(GeneralOptionsPopUp::defaultLobbyHomeShown());

    givePlayer(100000, 1000, 1);
    openPanel()->languageSwitch()->setSelected(false);
    frames(600);
    EXPECT_EQ(shellsMade, 2);
    EXPECT_EQ(app->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);

    // This pushes onto the rebuilt lobby. With the tournament page in front the home page no
    // longer counts as shown, so the switch back to Turkish changes the language but leaves
    // shellsMade at 2.
    lobby->pushScreen(ScreenPool::TOURNAMENT_SUB_SCREEN);
    frames(16);
    EXPECT_FALSE(GeneralOptionsPopUp::defaultLobbyHomeShown());
    ASSERT_NE(shownPanel(), nullptr);
    shownPanel()->languageSwitch()->setSelected(true);
    EXPECT_EQ(shellsMade, 2);
    EXPECT_EQ(LanguageSelector::language(), "tr");
}

TEST_F(GeneralOptionsPopUpTest, SlidesInAndOutOnTheClock) {
    givePlayer(100000, 1000, 1);
    GeneralOptionsPopUp* p = GeneralOptionsPopUp::open();
    frames(16);
    // One frame in, the panel is still far to the right and almost transparent. It ends at x 0
    // with full alpha.
    EXPECT_GT(p->x(), 1000.0f);
    EXPECT_LT(p->alpha(), 0.1f);
    frames(600);
    EXPECT_FLOAT_EQ(p->x(), 0);
    EXPECT_FLOAT_EQ(p->alpha(), 1);

    tapCentre(*p->closeButton());
    tapCentre(*p->closeButton());  // a second tap while sliding out changes nothing
    // The closing panel stays with the manager while it slides: it is still found after 64 ms and
    // is gone after 64 + 150 = 214 ms.
    frames(64);
    EXPECT_NE(shownPanel(), nullptr);
    EXPECT_GT(p->x(), 0.0f);
    frames(150);
    EXPECT_EQ(shownPanel(), nullptr);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
}

TEST_F(GeneralOptionsPopUpTest, FacebookButton) {
    givePlayer(100000, 1000, 1);
    // Signed out: the sign-out picture shows at once and stays after a cancel.
    GeneralOptionsPopUp* p = openPanel();
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_login");
    EXPECT_NE(dynamic_cast<plat::ui::ImageSkin*>(p->fbLoginButton()->defaultIcon()), nullptr);
    tapCentre(*p->fbLoginButton());
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_logout");
    // An assertion that ends the test, because back() on an empty list would be undefined.
    ASSERT_FALSE(social.calls.empty());
    EXPECT_EQ(social.calls.back(), "login public_profile,email");
    // The picture changed on the tap, before any answer came, and a cancelled sign-in does not
    // turn it back.
    social.cancelLogin();
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_logout");
    closePanel(p);

    // Signed in: sign out, and the sign-in picture.
    social.sessionOpen = true;
    // The panel is opened anew so that it picks its picture from the session that is now open.
    p = openPanel();
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_logout");
    tapCentre(*p->fbLoginButton());
    EXPECT_EQ(social.calls.back(), "logout");
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_login");
    closePanel(p);

    // No service on this device: the honest failure, the picture unchanged.
    social.available = false;
    social.calls.clear();
    p = openPanel();
    tapCentre(*p->fbLoginButton());
    EXPECT_TRUE(social.calls.empty());
    // The social service is never called; the failure reaches the player as one message through
    // the errorToast hook.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(iconName(p->fbLoginButton()), "btn_fb_login");
}

TEST_F(GeneralOptionsPopUpTest, SnapshotOfThePanel) {
    if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    givePlayer(100000, 5000, 2);
    store().setProperty("user", "general_settings.invitation", true, true);
    openPanel();
    frames(32);
    const std::string path = std::string(OKEY_BINARY_DIR) + "/settings-panel-snapshot.png";
    ASSERT_TRUE(plat::gl::renderToPng(stage, path));
    auto pixels = plat::gl::renderToPixels(stage);
    ASSERT_TRUE(pixels);
    // The header is tinted cyan; the panel below it nearly black.
    auto header = pixels->at(40, 20);
    EXPECT_GT(header[2], 120);
    auto body = pixels->at(640, 700);
    // The three channels are added up, so a sum below 60 means less than 20 each on average.
    EXPECT_LT(body[0] + body[1] + body[2], 60);
}

// The PUT itself, to a server on 127.0.0.1, with the sign-in token.
class SettingsRequestTest : public GeneralOptionsPopUpTest {
protected:
    SettingsRequestTest() {
        // The base fixture has installed a sender that only records. Clearing it makes the closing
        // panel use the real request.
        GeneralOptionsPopUp::setSettingsSender({});
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        // The local server speaks plain http, so its origin is listed among those the client may
        // reach that way.
        settings.plainHttpOrigins = {server.origin()};
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
    }
    ~SettingsRequestTest() override {
        // The shared pointer is cleared first, because client is destroyed with the members right
        // after this body.
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
    }
    // Declared before client, so it is ready when the constructor asks for its origin and still
    // there when the client is destroyed. It answers each request with status 500 and a body that
    // is not JSON.
    LocalHttpServer server{[](const RecordedRequest&) { return HttpReply::json(500, "not json"); }};
    std::unique_ptr<plat::HttpClient> client;
};

TEST_F(SettingsRequestTest, PutGoesOutWithTheToken) {
    givePlayer(100000, 1000, 1);
    URLLoaderInline::setGlobal("token", "tok-1");
    GeneralOptionsPopUp* p = openPanel();
    p->assistSwitch()->setSelected(true);
    closePanel(p);
    // A real connection does not follow the manual clock, so the runtime is pumped until the
    // server has seen the request.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() == 1; }));
    auto r = *server.lastRequest();
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.path, "/api/users/settings");
    Fields fields = r.formFields();
    // The fields may travel in the form body or in the query; the test accepts either and checks
    // only names and values.
    if (fields.empty()) fields = r.queryFields();
    auto field = [&](const std::string& name) {
        for (auto& [k, v] : fields)
            if (k == name) return v;
        // A distinct text tells a field that was not sent from one that was sent empty.
        return std::string("<missing>");
    };
    EXPECT_EQ(field("token"), "tok-1");
    EXPECT_EQ(field("is_assist"), "true");
    EXPECT_EQ(field("min_coin"), "1000");
    EXPECT_EQ(field("turns"), "1");
    EXPECT_EQ(field("notification"), "true");
    // Pumping on lets the failed reply arrive. The change is neither marked for sending again nor
    // undone: the flag stays clear and the assist option stays on.
    pumpFor(runtime, 50);  // the failed reply is ignored
    EXPECT_FALSE(OptionsPool::CHANGED_REMOTE_OPTION);
    EXPECT_TRUE(OptionsPool::ASSISTS());
}

}  // namespace
}  // namespace okey::test
