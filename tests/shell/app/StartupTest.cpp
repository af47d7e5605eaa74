/*
 * Drives the shell's start-up with fake services on a clock the tests advance by hand, and checks
 * the call order, the splash, the first screen, the back key, pausing and error reports. The
 * fixture's service hooks and FakeAuth append to one shared log, order, so calls from different
 * services can be compared as a single sequence. A test calls start() first, because app()
 * dereferences the bootstrap made there; then loadAssets() steps frames until the assets are in,
 * and a further FakeAuth::ROUND_TRIP_MS lets the sign-in answer and the first screen arrive.
 * Start-up also changes process-wide state, which the fixture's destructor puts back for the next
 * test.
 */
#include <algorithm>
#include <filesystem>

#include "link/auth/AuthHelper.h"
#include "link/rest/FakeHttpClient.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/anim/Juggler.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/gl/Snapshot.h"
#include "platform/display/Stage.h"
#include "shell/CustomBootstrap.h"
#include "shell/ErrorReport.h"
#include "shell/GlobalStyles.h"
#include "shell/IAuthService.h"
#include "shell/ScreenPool.h"
#include "shell/ShellFixture.h"
#include "shell/Splash.h"
#include "shell/toast/Toast.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TabBar.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace okey::test {
namespace {

// Answers the check of the stored sign-in after a round trip: a stored
// token is accepted, no token is no sign-in.
class FakeAuth : public IAuthService {
public:
    // Counted on the scheduler's clock, not in real time. The check has already begun when
    // loadAssets() returns, so advancing by this amount from there is enough to bring the answer.
    static constexpr int64_t ROUND_TRIP_MS = 200;
    // Keeps a reference to the caller's log, so the vector has to outlive the fake.
    explicit FakeAuth(std::vector<std::string>& order) : order_(order) {}
    void checkLogin() override {
        order_.push_back("checkLogin");
        auto& s = plat::Runtime::current().scheduler();
        // The callback captures this, so the timer's handle is a member and lives as long as the
        // fake does.
        pending_ = plat::ScopedTimer(s, s.setTimeout(ROUND_TRIP_MS, [this] {
            // The token is read when the timer fires, not when the check begins: one stored during
            // the 200 ms would still count.
            json token = SharedObjectManager::getInstance(StaticPool::APP_NAME).getObject("auth_token");
            // The type is tested first because get<std::string>() throws on JSON null. Null and an
            // empty string therefore both end in loginChecked(false), and a non-empty string ends
            // in logged.
            if (token.is_string() && !token.get<std::string>().empty()) logged.dispatch();
            else loginChecked.dispatch(false);
        }));
    }

private:
    std::vector<std::string>& order_;
    plat::ScopedTimer pending_;
};

// Fixture for a whole start-up. It keeps the bootstrap in a member so that the destructor decides
// when the application goes, before the shared state is reset.
class StartupTest : public ShellFixture {
protected:
    StartupTest() {
        // The effect sounds are all the start-up needs of the asset folder.
        assetDir = dataDir / "assets";
        // copy_file does not create directories, so the folder has to exist first. Called without
        // options it also throws when the target is already there, so dataDir must not hold these
        // sounds from an earlier test.
        fs::create_directories(assetDir);
        // The list comes from Main::EFFECTS, so an effect added there is copied here too, and the
        // test fails in its constructor if the source tree lacks the file.
        for (const auto& effect : Main::EFFECTS)
            fs::copy_file(fs::path(OKEY_SOURCE_DIR) / "assets/app/sounds" / (std::string(effect.asset) + ".wav"),
                          assetDir / (std::string(effect.asset) + ".wav"));
    }
    ~StartupTest() override {
        // The application goes first, while the stage, the runtime and the auth fake it was built
        // with still exist. The resets below then act on state that no running shell is using.
        bootstrap.reset();
        ScreenPool::reset();
        // Left true, this flag would let the next test's check for installed styles pass even if
        // its own start had installed none.
        GlobalStyles::installed = false;
        plat::ui::Label::globalStyle() = {};
        // These factories and the toast location are statics changed by a start. Plain controls
        // and the bottom location are put back, so that FirstScreen's check for LOCATION_TOP
        // proves that its own start set it.
        plat::ui::TabBar::globalTabFactory() = [] { return std::make_unique<plat::ui::Button>(); };
        plat::ui::Callout::calloutFactory() = [] { return std::make_unique<plat::ui::Callout>(); };
        Toast::globalShowLocation = std::string(Toast::LOCATION_BOTTOM);
    }

    void start() { start(auth); }
    // Takes any IAuthService, so a test can put the real sign-in helper in place of the fake. The
    // other services are hooks that write their name to order.
    void start(IAuthService& service) {
        Main::Services services;
        services.assetFolder = assetDir;
        services.countStart = [this] { order.push_back("countStart"); };
        // The language is read at the moment of the call and logged with it. An entry such as
        // "startServices en" thus also proves that the language was settled before the services
        // started.
        services.startServices = [this] { order.push_back("startServices " + LanguageSelector::language()); };
        services.subscribeTransport = [this] { order.push_back("subscribeTransport"); };
        services.signedIn = [this] { order.push_back("signedIn"); };
        // The first start-up steps run inside this constructor: FirstScreen finds three entries in
        // order right after start(), before any time has passed.
        bootstrap = std::make_unique<CustomBootstrap>(runtime, stage, service, std::move(services));
    }
    Main& app() { return *bootstrap->main(); }
    // Frame by frame until the assets are in, so the sign-in check is still running.
    bool loadAssets() {
        // At most 100 frames of 16 ms, which is 1600 ms of scheduler time. The condition is tested
        // before each step, so no frame runs after the assets are in and the clock stays at the
        // earliest such moment.
        for (int i = 0; i < 100 && !app().assetsLoaded(); ++i) runtime.advance(16);
        return app().assetsLoaded();
    }
    // Leaves the application on its first screen. With no token stored that is EnteranceScreen,
    // because FakeAuth then answers that nobody is signed in. The return type is void because
    // ASSERT_TRUE needs it, and a failed assertion leaves this helper but not the calling test.
    void loadAndSignIn() {
        start();
        ASSERT_TRUE(loadAssets());
        runtime.advance(FakeAuth::ROUND_TRIP_MS);
    }
    // Gives back what dispatchKey reports, which BackKeyOnEachScreen expects to be true whether or
    // not a screen is shown.
    bool back() {
        plat::KeyboardEvent key(plat::Key::BACK, true);
        return stage.dispatchKey(key);
    }

    fs::path assetDir;
    // Declared before auth, which holds a reference to it: members are built in order of
    // declaration and destroyed in reverse.
    std::vector<std::string> order;
    FakeAuth auth{order};
    plat::Stage stage{1280, 720};
    std::unique_ptr<CustomBootstrap> bootstrap;
};

// Whether a text field under o shows text.
bool containsText(const plat::DisplayObject* o, const std::string& text) {
    // An invisible object ends the search for its whole branch, so text kept in a hidden toast
    // does not count as shown.
    if (!o || !o->visible()) return false;
    // The whole text must match, not a part of it. A text field settles the answer itself, and
    // containers are searched depth first.
    if (auto* t = dynamic_cast<const plat::TextField*>(o)) return t->text() == text;
    if (auto* c = dynamic_cast<const plat::DisplayObjectContainer*>(o))
        for (const auto& child : c->children())
            if (containsText(child.get(), text)) return true;
    return false;
}

// One start: the stored token, the screen it must lead to, and whether the signedIn hook has to
// run.
struct FirstScreenCase {
    const char* name;
    json token;
    const char* firstScreen;
    bool signedIn;
};

class FirstScreen : public StartupTest, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreen, StartsInOrderAndTheStoredSignInChoosesTheScreen) {
    const auto& c = GetParam();
    // Stored before start() so that the whole start-up sees it, as it would a token kept from an
    // earlier run.
    store().setObject("auth_token", c.token);
    start();

    // Services and the asset load start at once; the splash covers the stage.
    EXPECT_EQ(order, (std::vector<std::string>{"countStart", "startServices en", "subscribeTransport"}));
    EXPECT_EQ(Log::LOG_MODE, Log::PRODUCTION);
    EXPECT_TRUE(device.keepAwake);
    EXPECT_EQ(Main::mainApp(), &app());
    EXPECT_EQ(Toast::globalShowLocation, Toast::LOCATION_TOP);
    ASSERT_NE(StaticPool::splash(), nullptr);
    // Index -1 stands for the last child, which is drawn over the others.
    EXPECT_EQ(stage.getChildAt(-1), StaticPool::splash()->container());
    EXPECT_EQ(app().width(), 1280);
    // Nothing is stored under "client" yet. The defaults checked further down are written between
    // this point and the end of the asset load.
    EXPECT_TRUE(store().getObject("client").is_null());

    ASSERT_TRUE(loadAssets());
    // The splash waits for the sign-in check: nothing else would cover the stage.
    ASSERT_NE(StaticPool::splash(), nullptr);
    EXPECT_EQ(stage.getChildAt(-1), StaticPool::splash()->container());
    // Comparing the whole log fixes the order and also shows that no step ran twice. checkLogin
    // comes last, after the load has begun, and signedIn is still absent.
    EXPECT_EQ(order, (std::vector<std::string>{"countStart", "startServices en", "subscribeTransport", "checkLogin"}));
    EXPECT_TRUE(GlobalStyles::installed);
    auto callout = plat::ui::Callout::calloutFactory()();
    EXPECT_EQ(callout->backgroundSkin() != nullptr, true) << "the callout skin is installed";
    auto* fx = sounds.group("fx");
    ASSERT_NE(fx, nullptr);
    for (const auto& effect : Main::EFFECTS) EXPECT_TRUE(fx->hasSound(effect.id)) << effect.id;
    // The comparison covers the whole object: exactly these four settings, each on, and no
    // language key.
    EXPECT_EQ(store().getObject("client"),
              json::parse(R"({"settings": {"vibration": true, "sound": true, "music": true, "notification": true}})"));
    // No screen until the sign-in check ends.
    EXPECT_EQ(app().activeScreen(), nullptr);
    EXPECT_EQ(ScreenPool::navigator(), nullptr);

    runtime.advance(FakeAuth::ROUND_TRIP_MS);
    // Both the shared pointer and the stage are checked, since clearing one does not prove that
    // the other was cleared.
    EXPECT_EQ(StaticPool::splash(), nullptr);
    EXPECT_EQ(stage.getChildByName("splash"), nullptr);
    EXPECT_EQ(ScreenPool::navigator(), &app());
    EXPECT_EQ(app().activeScreenID(), c.firstScreen);
    EXPECT_EQ(app().stackSize(), 1);
    // Counted rather than compared in sequence: the hook must run exactly once for a stored token
    // and not at all otherwise, wherever it falls in the log.
    EXPECT_EQ(std::count(order.begin(), order.end(), "signedIn"), c.signedIn ? 1 : 0);
}

// The nullptr becomes JSON null and "" a JSON string, so the first two cases reach FakeAuth's
// rejection through different halves of its condition. The lambda puts the case name into the
// test's name, where gtest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tokens, FirstScreen,
                         ::testing::Values(FirstScreenCase{"NoToken", nullptr, "EnteranceScreen", false},
                                           FirstScreenCase{"EmptyToken", "", "EnteranceScreen", false},
                                           FirstScreenCase{"StoredToken", "t0k3n", "MainStackScreen", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's side of the real sign-in service: its check of the stored
// token, its connection toast and its retry.
class SignInService : public IAuthService {
public:
    // The hooks belong to AuthHelper as a class and capture nothing, so they hold no pointer to
    // this object. The helper's two signals are passed on to the ones inherited from IAuthService,
    // which is all the bootstrap knows about.
    SignInService() {
        AuthHooks h;
        h.readSection = [](const std::string& s) { return store().getObject(s); };
        h.writeSection = [](const std::string& s, const json& v) { store().setObject(s, v, true); };
        h.errorToast = [](const std::string& m, double duration) { Toast::getInstance().error(m, duration); };
        h.hideIndicator = [] { Toast::getInstance().hideIndicator(); };
        h.text = [](AuthText t) {
            // Just the connection message gets a real text, which is the one the test looks for on
            // the stage; other texts come back empty.
            return t == AuthText::COULD_NOT_CONNECT ? LanguageSelector::COMMONS.LABELS.ALERT_COULD_NOT_CONNECT.text()
                                                    : std::string();
        };
        AuthHelper::setHooks(h);
        bag += helper.loginChecked.add([this](bool valid) { loginChecked.dispatch(valid); });
        bag += helper.logged.add([this] { logged.dispatch(); });
    }
    // Empty hooks replace the ones set above, since they would otherwise stay in force for later
    // tests.
    ~SignInService() override { AuthHelper::setHooks({}); }
    void checkLogin() override { helper.checkLogin(); }

    AuthHelper helper;

private:
    static SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    // Declared after helper, so it is destroyed first, while the signals it is connected to still
    // exist.
    plat::ConnectionBag bag;
};

TEST_F(StartupTest, AStoredTokenWithTheServerDownKeepsTheSplashWhileTheCheckRetries) {
    // Made before the start so that it records the first request. Requests gather in sent and are
    // answered by index, in the order they went out.
    FakeHttpClient http;
    SignInService signIn;
    store().setObject("auth_token", "t0k3n");
    start(signIn);
    ASSERT_TRUE(loadAssets());
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.url, URLPool::IS_LOGIN_URL());

    const std::string couldNotConnect = LanguageSelector::COMMONS.LABELS.ALERT_COULD_NOT_CONNECT.text();
    // Searches from the top child down, since a toast is expected over the splash.
    auto toastShows = [&] {
        for (int i = stage.numChildren() - 1; i >= 0; --i)
            if (containsText(stage.getChildAt(i), couldNotConnect)) return true;
        return false;
    };
    // The fade is given in seconds and the clock runs in milliseconds.
    const int64_t toastIn = static_cast<int64_t>(Toast::fadeDuration * 1000);
    // Each round fails the newest request, waits out the toast's fade, looks at the stage, and
    // then waits for the rest of RETRY_MS. The two waits add up to exactly one retry interval
    // after the failure.
    for (std::size_t attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        http.fail(attempt, "connection refused");
        // Taken before time moves on, so that a changed text afterwards proves the animation is
        // still running.
        const std::string dots = StaticPool::splash()->loadingText()->text();
        runtime.advance(toastIn);
        EXPECT_TRUE(toastShows());
        ASSERT_NE(StaticPool::splash(), nullptr) << "never a black stage";
        EXPECT_NE(StaticPool::splash()->container()->parent(), nullptr);
        // The loading text still counts its dots under the toast.
        EXPECT_NE(StaticPool::splash()->loadingText()->text(), dots);
        // rfind with position 0 finds a match at the very start or nothing, so this tells whether
        // the text begins with Splash::TEXT.
        EXPECT_EQ(StaticPool::splash()->loadingText()->text().rfind(Splash::TEXT, 0), 0u);
        EXPECT_EQ(app().activeScreen(), nullptr);
        EXPECT_TRUE(signIn.helper.retryPending());
        // The picture is taken once, in the second round, and written to the build folder.
        if (attempt == 1) {
            const std::string path = std::string(OKEY_BINARY_DIR) + "/shell-startup-server-down.png";
            EXPECT_TRUE(plat::gl::renderToPng(stage, path));
        }
        runtime.advance(AuthHelper::RETRY_MS - toastIn);
        // One request was there before the loop, so round 0 must end with 2 and round 1 with 3.
        // The unanswered third one, index 2, gets the reply below.
        ASSERT_EQ(http.sent.size(), attempt + 2) << "retried after 5000 ms";
    }

    // The server answers at last: the first screen takes over from the splash.
    http.reply(2, 200, R"({"status": true, "data": {"token": "t0k3n", "user": {"_id": "u1", "name": "Ayşe"}}})");
    runtime.advance(100);
    EXPECT_EQ(StaticPool::splash(), nullptr);
    EXPECT_EQ(app().activeScreenID(), "MainStackScreen");
    // This request data is global and would otherwise be carried into the next test.
    URLLoaderInline::clearGlobalData();
}

// Compares counts of live objects, timers, animations and key listeners before and after 100
// visits to a screen. A single object left behind per visit would show as a surplus of 100.
TEST_F(StartupTest, NothingOfAScreenStaysAfterItIsGoneHoweverOftenItComes) {
    loadAndSignIn();
    ASSERT_EQ(app().activeScreenID(), ScreenPool::ENTERANCE_SCREEN);
    auto& juggler = plat::Juggler::main();
    // Pushes and pops one screen, with 1000 ms after each step so that the transition can finish
    // before anything is counted or pushed again.
    auto visit = [&](const plat::ui::Transition& transition) {
        ScreenPool::pushScreen(ScreenPool::TUTORIAL_SCREEN, nullptr, {}, transition);
        runtime.advance(1000);
        EXPECT_EQ(app().activeScreenID(), ScreenPool::TUTORIAL_SCREEN);
        app().popScreen(transition);
        runtime.advance(1000);
    };
    visit(plat::ui::Transition::slideLeft());  // whatever is made once for good is made now
    const std::size_t objects = plat::DisplayObject::liveCount();
    const std::size_t timers = runtime.scheduler().pendingCount();
    const std::size_t animations = juggler.size();
    const std::size_t keyListeners = stage.keyDown.numListeners();
    // Odd rounds slide and even ones use the default transition, 50 of each, so both ways of
    // removing a screen are covered.
    for (int i = 0; i < 100; ++i) visit(i % 2 ? plat::ui::Transition::slideLeft() : plat::ui::Transition{});
    EXPECT_EQ(app().activeScreenID(), ScreenPool::ENTERANCE_SCREEN);
    EXPECT_EQ(app().stackSize(), 1);
    EXPECT_EQ(plat::DisplayObject::liveCount(), objects);
    EXPECT_EQ(runtime.scheduler().pendingCount(), timers);
    EXPECT_EQ(juggler.size(), animations);
    EXPECT_EQ(stage.keyDown.numListeners(), keyListeners);
}

// The device says "en" and the store says "tr", so the language shows which of them wins. The
// stored object must come back unchanged, without even the missing music or vibration keys filled
// in.
TEST_F(StartupTest, KeptClientSettingsAreNotOverwrittenAndRuleTheSounds) {
    store().setObject("client", json::parse(R"({"settings": {"sound": false, "language": "tr"}})"));
    device.lang = "en";
    start();
    EXPECT_EQ(LanguageSelector::language(), "tr");
    runtime.advance(1000);
    EXPECT_EQ(store().getObject("client"), json::parse(R"({"settings": {"sound": false, "language": "tr"}})"));
    EXPECT_TRUE(sounds.isMuted("fx"));
    EXPECT_FALSE(sounds.isMuted("music"));  // nothing stored: on
}

// The cases share one application and run in sequence. The one without a root has to stay first,
// because it needs the state before any screen is registered, and later cases register their own
// root again.
TEST_F(StartupTest, BackKeyOnEachScreen) {
    enum class PopUp { None, Modal, Plain };
    struct Case {
        const char* root;  // nullptr: before the first screen
        const char* pushed;
        PopUp popUp;
        const char* afterBack;
    } cases[] = {
        {nullptr, nullptr, PopUp::None, ""},
        {"EnteranceScreen", nullptr, PopUp::None, "EnteranceScreen"},
        {"MainStackScreen", nullptr, PopUp::None, "MainStackScreen"},
        {"MainStackScreen", "TutorialScreen", PopUp::None, "MainStackScreen"},
        {"MainStackScreen", "GameScreen", PopUp::None, "GameScreen"},
        // Beneath a modal dialog (the retry dialog, say) the key does nothing:
        // the dialog stays whole, over its overlay.
        {"MainStackScreen", "TutorialScreen", PopUp::Modal, "TutorialScreen"},
        {"MainStackScreen", nullptr, PopUp::Modal, "MainStackScreen"},
        {"MainStackScreen", "TutorialScreen", PopUp::Plain, "MainStackScreen"},
    };
    start();
    // The sign-in answer is deliberately left pending. The eight cases advance 16 ms each, 128 ms
    // in all, which stays below the 200 ms round trip, so the start-up does not choose a screen of
    // its own in between.
    ASSERT_TRUE(loadAssets());
    auto& popUps = plat::ui::PopUpManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root ? c.root : "none") + " " + (c.pushed ? c.pushed : "") + " " +
                     std::to_string(static_cast<int>(c.popUp)));
        // Clears the dialog of the case before, as a modal one would hold back this case's key.
        popUps.removeAllPopUps();
        if (c.root) ScreenPool::registerScreens(app(), c.root);
        if (c.pushed) ScreenPool::pushScreen(c.pushed);
        plat::DisplayRef<plat::DisplayObject> dialog;
        if (c.popUp != PopUp::None) {
            auto box = std::make_unique<plat::Quad>(200, 100, 0x333333);
            dialog = popUps.addPopUp(std::move(box), c.popUp == PopUp::Modal, true);
        }
        // Counts the dialog and its siblings before the key is sent. An overlay removed on its own
        // would leave the dialog in place but lower this number.
        const int children = dialog && dialog->parent() ? dialog->parent()->numChildren() : 0;
        EXPECT_TRUE(back()) << "the back key must never leave the application";
        runtime.advance(16);
        EXPECT_EQ(app().activeScreenID(), c.afterBack);
        if (c.popUp == PopUp::Modal) {
            ASSERT_TRUE(dialog && popUps.isPopUp(dialog.get()));
            EXPECT_EQ(dialog->parent()->numChildren(), children) << "its overlay still under it";
            EXPECT_TRUE(popUps.isTopLevelPopUp(dialog.get()));
        }
    }
    popUps.removeAllPopUps();
}

// Lets one running application go to the background and return with different stored settings.
// Going away mutes both groups whatever is stored; coming back works out each group again from the
// store.
TEST_F(StartupTest, BackgroundAndReturnWithEachSoundSetting) {
    struct Case {
        json sound, music;
    } cases[] = {
        {true, true}, {false, true}, {true, false}, {false, false}, {nullptr, nullptr}, {"off", 0},
    };
    loadAndSignIn();
    // These stand in for the platform's own signals, so the test decides when the application
    // leaves and returns.
    plat::Signal<> activated, deactivated;
    bootstrap->connectLifecycle(activated, deactivated);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound.dump() + " " + c.music.dump());
        store().setProperty("client", "settings.sound", c.sound);
        store().setProperty("client", "settings.music", c.music);
        deactivated.dispatch();
        EXPECT_TRUE(runtime.paused());
        EXPECT_TRUE(sounds.isMuted("fx"));
        EXPECT_TRUE(sounds.isMuted("music"));
        activated.dispatch();
        EXPECT_FALSE(runtime.paused());
        // Anything but a stored false is on.
        EXPECT_EQ(sounds.isMuted("fx"), c.sound == false);
        // A JSON comparison also looks at the type, so null, "off" and even the number 0 differ
        // from false and leave the group on.
        EXPECT_EQ(sounds.isMuted("music"), c.music == false);
        EXPECT_EQ(app().activeScreenID(), "EnteranceScreen");  // nothing else changes
    }
}

// Three problems go in and two reports come out. FakeAuth sends no requests of its own, so every
// entry in http.sent here is an error report.
TEST_F(StartupTest, UncaughtErrorsAreReportedWithoutTheToken) {
    FakeHttpClient http;
    URLLoaderInline::setGlobal("token", "s3cr3t-t0k3n");
    loadAndSignIn();
    runtime.invoke([] { throw std::runtime_error("bad state near s3cr3t-t0k3n"); });
    runtime.invoke([] { throw 42; });  // not an error: dropped
    runtime.reportUncaught({ErrorReport::ERROR_EVENT, "[ErrorEvent type=\"error\"]", ""});
    // Cleared before the assertions, so that one that ends the test early cannot leave the token
    // behind. The recorded requests already carry their own variables.
    URLLoaderInline::clearGlobalData();

    ASSERT_EQ(http.sent.size(), 2u);
    auto vars = [&](std::size_t i) {
        // Copied into a map for lookup by name. Asking it for a missing variable gives an empty
        // string, so presence is checked with count.
        std::map<std::string, std::string> m(http.sent[i].request.variables.begin(), http.sent[i].request.variables.end());
        return m;
    };
    auto first = vars(0);
    EXPECT_EQ(http.sent[0].request.method, plat::HttpMethod::Post);
    EXPECT_EQ(http.sent[0].request.url, URLPool::SEND_ERROR_URL());
    EXPECT_EQ(first["type"], "Error");
    EXPECT_NE(first["error"].find("bad state near"), std::string::npos);
    // Looks for the first part of the token alone, so a report with just the tail cut off would
    // fail too.
    EXPECT_EQ(first["error"].find("s3cr3t"), std::string::npos);
    EXPECT_EQ(first.count("stack"), 1u);
    EXPECT_EQ(first["token"], "s3cr3t-t0k3n");  // the request's own sign-in variable, as every request has
    auto second = vars(1);
    EXPECT_EQ(second["type"], "ErrorEvent");
    EXPECT_EQ(second["error"], "[ErrorEvent type=\"error\"]");
    // The event was reported with an empty stack, and then the variable is left out rather than
    // sent empty.
    EXPECT_EQ(second.count("stack"), 0u);
    http.fail(0, "refused");  // a failed report changes nothing and is not repeated
    runtime.advance(100);
    EXPECT_EQ(http.sent.size(), 2u);
}

}  // namespace
}  // namespace okey::test
