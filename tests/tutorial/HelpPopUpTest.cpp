// The help page on a 1280 x 720 stage with the committed art and the manual
// clock; its two page probes go to a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/device/Device.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScrollText.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellFixture.h"
#include "support/FakeDevice.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"
#include "tutorial/HelpPopUp.h"

namespace okey::test {
namespace {

// Keeps the addresses it is asked to open, in order, and reports success, so no real browser
// starts.
class BrowserDevice : public FakeDevice {
public:
    BrowserDevice() : FakeDevice("tr") {}
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Status per path; a missing path closes the connection (a network error).
class HelpPopUpTest : public shelltest::ShellFixture {
protected:
    HelpPopUpTest() {
        plat::Device::setInstance(&device);
        LanguageSelector::selectLanguage("tr");
        URLLoaderInline::clearGlobalData();
        // The base ends with a slash, so the probes reach the server as /privacy and
        // /userAgreement, the keys used in the status map.
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        // The local server speaks plain HTTP, so its origin, here without the slash, is listed in
        // the settings before the client is created from them.
        settings.plainHttpOrigins = {server.origin()};
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
    }
    ~HelpPopUpTest() override {
        release();  // the server's threads must not wait on a test that has ended
        // The page goes, and its deferred work runs, while the client and the device it may use
        // are still installed.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        HelpPopUp::setTutorialStarter({});
        // The shared instance is a plain pointer to a member of this fixture, so it is cleared
        // before the member is destroyed. The device below is cleared for the same reason.
        plat::HttpClient::setInstance(nullptr);
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
    }

    // Replaces the whole map, so a path left out of the new one has its connection closed. The
    // lock is needed because reply() reads the map on a server thread.
    void answer(std::map<std::string, int> statuses) {
        std::lock_guard lock(mutex);
        this->statuses = std::move(statuses);
    }
    // Requests that come while held wait for release() before they are
    // answered: the page can be seen with its probes out and unanswered, which
    // a fast loopback answer would otherwise cut short within a frame.
    void hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        // Notified after the inner block has given up the lock, so a woken thread can take it at
        // once.
        released.notify_all();
    }
    // Runs on a server thread. The wait gives up the lock while it sleeps, which lets release()
    // and answer() in. The status is looked up after the wait, so a held request gets the statuses
    // in force when it is released.
    HttpReply reply(const RecordedRequest& r) {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return !held; });
        auto it = statuses.find(r.path);
        if (it == statuses.end()) return HttpReply::closeConnection();
        return HttpReply::text(it->second, "<html>page</html>", "text/html");
    }
    // Null when no pop-up of that name is up, which the tests use to see that the page has gone.
    HelpPopUp* shownPage() {
        return dynamic_cast<HelpPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("HelpPopUp"));
    }
    // The centre is taken from the current stage bounds, so a page still sliding in must come to
    // rest first. A failed ASSERT leaves this helper but not the test that called it.
    void tapCentre(plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        tap(b->x + b->width / 2, b->y + b->height / 2);
    }

    // Members are destroyed from the last up: the client first, then the server, and after it the
    // map, flag, condition and mutex that its handler uses. Keep the server below them.
    BrowserDevice device;
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::map<std::string, int> statuses;
    LocalHttpServer server{[this](const RecordedRequest& r) { return reply(r); }};
    std::unique_ptr<plat::HttpClient> client;
};

// The first 16 and 470 ms stay short of half a second and find the area empty; the next 30 ms
// cross it.
TEST_F(HelpPopUpTest, RulesShowAfterHalfASecondAndTheTournamentButtonReplacesThem) {
    HelpPopUp* page = HelpPopUp::open();
    frames(16);
    ASSERT_NE(page->helpTextArea(), nullptr);
    EXPECT_TRUE(page->helpTextArea()->isHtml());
    EXPECT_EQ(page->helpTextArea()->textFormat().font, "SansSerif0");
    frames(470);
    EXPECT_TRUE(page->helpTextArea()->text().empty());
    frames(30);
    EXPECT_EQ(page->helpTextArea()->text(), HelpPopUp::rulesText());
    EXPECT_NE(HelpPopUp::rulesText().find("<b>Ceza puanları</b>"), std::string::npos);
    EXPECT_FALSE(page->helpTextArea()->pieces().empty());

    // The new text is expected straight after the tap, with no frame in between.
    tapCentre(*page->tournamentRulesButton());
    EXPECT_EQ(page->helpTextArea()->text(), HelpPopUp::tournamentRulesText());
    EXPECT_NE(HelpPopUp::tournamentRulesText().find("TURNUVA KURALLARI"), std::string::npos);
}

TEST_F(HelpPopUpTest, OpenedOnTournamentRulesKeepsThem) {
    HelpPopUp* page = HelpPopUp::openOnTournamentRules();
    ASSERT_EQ(shownPage(), page);
    // Runs well past the half second after which open() fills in the general rules, so a late fill
    // would show up here.
    frames(1000);
    EXPECT_EQ(page->helpTextArea()->text(), HelpPopUp::tournamentRulesText());
}

TEST_F(HelpPopUpTest, CaptionsFollowTheTextTable) {
    HelpPopUp* page = HelpPopUp::open();
    frames(16);
    EXPECT_EQ(page->titleLabel()->text(), "YARDIM");
    EXPECT_EQ(page->howToPlayButton()->label(), "NASIL OYNANIR?");
    EXPECT_EQ(page->tournamentRulesButton()->label(), "TURNUVA KURALLARI");
    EXPECT_EQ(page->privacyButton()->label(), "GİZLİLİK POLİTİKASI");
    EXPECT_EQ(page->customerAgreementButton()->label(), "KULLANICI SÖZLEŞMESİ");
}

TEST_F(HelpPopUpTest, EachPageButtonIsOfferedOnlyWhenItsAddressAnswers200) {
    struct Case {
        const char* name;
        std::map<std::string, int> statuses;
        bool privacy, agreement;
    };
    const Case cases[] = {
        {"both answer", {{"/privacy", 200}, {"/userAgreement", 200}}, true, true},
        {"privacy missing", {{"/privacy", 404}, {"/userAgreement", 200}}, false, true},
        {"agreement errs", {{"/privacy", 200}, {"/userAgreement", 500}}, true, false},
        {"no network", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.statuses);
        // Held before the page opens, so no reply can arrive before the hidden buttons have been
        // looked at.
        hold();
        // The server's count runs on through all four cases, so the two probes of this page are
        // counted from here.
        const std::size_t before = server.requestCount();
        HelpPopUp* page = HelpPopUp::open();
        frames(16);
        ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() >= before + 2; }));
        // Both probes are out and unanswered: neither button is offered yet.
        pumpFor(runtime, 20);
        EXPECT_FALSE(page->privacyButton()->visible());
        EXPECT_FALSE(page->customerAgreementButton()->visible());
        release();
        // With no network both buttons are expected hidden, which is already true at the first
        // look, so this wait ends at once. For that case the longer pump below is the real check.
        const bool settled = pumpUntil(runtime, [&] {
            return page->privacyButton()->visible() == c.privacy &&
                   page->customerAgreementButton()->visible() == c.agreement;
        });
        EXPECT_TRUE(settled);
        // Settled for good, not on the way somewhere else.
        pumpFor(runtime, 100);
        EXPECT_EQ(page->privacyButton()->visible(), c.privacy);
        EXPECT_EQ(page->customerAgreementButton()->visible(), c.agreement);
        EXPECT_TRUE(page->howToPlayButton()->visible());
        // Takes this page away completely, so that the next case starts with a new page and new
        // probes.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
    }
    // Looks back over the requests of all four cases: nothing but the two probes may have gone
    // out.
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.path == "/privacy" || r.path == "/userAgreement") << r.path;
    }
}

TEST_F(HelpPopUpTest, PageButtonsOpenTheirAddressesInTheBrowser) {
    answer({{"/privacy", 200}, {"/userAgreement", 200}});
    HelpPopUp* page = HelpPopUp::open();
    // Lets the slide-in finish, so the taps below land on buttons at rest.
    frames(600);
    ASSERT_TRUE(pumpUntil(runtime, [&] {
        return page->privacyButton()->visible() && page->customerAgreementButton()->visible();
    }));
    frames(16);
    tapCentre(*page->privacyButton());
    tapCentre(*page->customerAgreementButton());
    EXPECT_EQ(device.opened, (std::vector<std::string>{URLPool::PRIVACY_URL(), URLPool::USER_AGREEMENT_URL()}));
    EXPECT_EQ(shownPage(), page);
}

TEST_F(HelpPopUpTest, HowToPlayStartsTheTutorialWhichRemovesThePage) {
    int started = 0;
    // The starter is static and refers to a local of this test; the fixture's destructor replaces
    // it before another test can call it. It removes the pop-ups itself, as the tutorial does.
    HelpPopUp::setTutorialStarter([&] {
        ++started;
        plat::ui::PopUpManager::instance().removeAllPopUps();
    });
    HelpPopUp* page = HelpPopUp::open();
    frames(600);
    tapCentre(*page->howToPlayButton());
    runtime.runDeferred();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(shownPage(), nullptr);
    frames(600);  // no timer or tween of the page runs into it
}

TEST_F(HelpPopUpTest, SlidesInFromTheRightAndOutInAFewFrames) {
    HelpPopUp* page = HelpPopUp::open();
    // At 250 ms the page is part way in both place and opacity; at 550 ms it must be exactly at
    // rest.
    frames(250);
    EXPECT_GT(page->x(), 0);
    EXPECT_LT(page->x(), W);
    EXPECT_GT(page->alpha(), 0);
    EXPECT_LT(page->alpha(), 1);
    frames(300);
    EXPECT_FLOAT_EQ(page->x(), 0);
    EXPECT_FLOAT_EQ(page->alpha(), 1);

    // close() starts a slide and does not remove the page at once: after 64 ms it is still
    // registered and moving, after 184 ms and the deferred work it is gone.
    page->close();
    frames(64);
    ASSERT_EQ(shownPage(), page);
    EXPECT_GT(page->x(), 0);
    EXPECT_LT(page->alpha(), 1);
    frames(120);
    runtime.runDeferred();
    EXPECT_EQ(shownPage(), nullptr);
}

TEST_F(HelpPopUpTest, ClosedBeforeTheRulesAndProbesArriveLeavesNothingRunning) {
    answer({{"/privacy", 200}, {"/userAgreement", 200}});
    HelpPopUp* page = HelpPopUp::open();
    frames(16);
    // Tapped one frame after opening, while the page is still sliding in and the rules have yet to
    // be written.
    tapCentre(*page->closeButton());
    // The page is destroyed in this stretch, so its pointer must not be used from here on.
    frames(200);
    runtime.runDeferred();
    EXPECT_EQ(shownPage(), nullptr);
    // Replies that come now find no page.
    pumpFor(runtime, 200);
    // Carries the clock past the half second at which the rules would have been written into the
    // page.
    frames(600);
}

TEST_F(HelpPopUpTest, SnapshotOfThePage) {
    // A machine without a graphics context skips the picture instead of failing.
    if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    answer({{"/privacy", 404}, {"/userAgreement", 200}});
    HelpPopUp* page = HelpPopUp::open();
    // Waiting for the agreement button makes sure the picture shows the page after a probe has
    // been answered.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return page->customerAgreementButton()->visible(); }));
    frames(600);
    const std::string path = std::string(OKEY_BINARY_DIR) + "/help-page-snapshot.png";
    ASSERT_TRUE(plat::gl::renderToPng(stage, path));
    auto pixels = plat::gl::renderToPixels(stage);
    ASSERT_TRUE(pixels);
    // The header is tinted orange; the page below it nearly black.
    auto header = pixels->at(40, 20);
    EXPECT_GT(header[0], 120);
    auto body = pixels->at(1200, 700);
    EXPECT_LT(body[0] + body[1] + body[2], 60);
}

}  // namespace
}  // namespace okey::test
