/*
 * Sets up the process-wide state that the social views read, gives the tests a stage driven by a
 * manual clock, and undoes most of that when a test ends. The constructor writes the stage
 * metrics, then connects art, stage, image loader and pop-up manager, and records each pop-up as
 * it is added. Tests that need data call signIn() before they open views; it starts the shared
 * local server on first use and installs an HTTP client. From then on frames() moves the manual
 * clock, while until() lets real sockets deliver answers.
 */
#pragma once
// The social views on a 1280 x 720 stage (or another shape) on the manual clock, with the
// committed art and fonts, a fresh store, and (for the tests that ask for
// it) the local game server signed in as a new guest.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/auth/AuthHelper.h"
#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "link/websocket/NodePeer.h"
#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpManager.h"
#include "shell/ShellFixture.h"
#include "shell/controls/ShellFixture.h"
#include "support/Pump.h"

namespace okey::test {

class SocialFixture : public ShellFixture {
public:
    static constexpr float W = 1280, H = 720;

    // w x h: the window (the device screen), 1280 x 720 unless a test asks for another shape.
    explicit SocialFixture(float w = W, float h = H) : stageWidth(w), stageHeight(h), stage{w, h} {
        // The direct writes come after initMetrics(), so these values hold whatever it set. At
        // 1280 x 720 both ratios are 0.667 and the font size is 24; at 1024 x 768 they are 0.533
        // and 0.711, their mean is 0.622, and 22.4 is cut to 22.
        StaticPool::initMetrics(w, h, "Linux");
        StaticPool::STAGE_WIDTH = w, StaticPool::STAGE_HEIGHT = h;
        StaticPool::STAGE_WIDTH_RATIO = w / 1920, StaticPool::STAGE_HEIGHT_RATIO = h / 1080;
        StaticPool::STAGE_MID_RATIO = (w / 1920 + h / 1080) / 2;
        StaticPool::DEFAULT_FONT_SIZE = static_cast<int>(36 * StaticPool::STAGE_MID_RATIO);
        plat::EmbeddedAssets::registerFonts();
        plat::ui::Label::globalStyle() = plat::ui::TextFormat{"SansSerif0", 22, 0xFFFFFF};
        ShellServices::setAssets(&art());
        ShellServices::setStage(&stage);
        plat::ui::ImageLoader::setTextureResolver([](const std::string& n) { return art().getTexture(n); });
        // Pictures may come from the loopback host, where the local game server runs; the
        // destructor empties the list again.
        plat::ui::ImageLoader::settings().allowedHosts = {"127.0.0.1"};
        plat::ui::PopUpManager::instance().setRoot(&stage);
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
        LanguageSelector::selectLanguage("tr");
        URLLoaderInline::clearGlobalData();
        // Kept in opening order, which lastPopUp() relies on. The lambda holds this, so the
        // destructor disconnects it first.
        added = plat::ui::PopUpManager::instance().popUpAdded.add(
            [this](plat::DisplayObject& o) { popUps.emplace_back(&o); });
    }
    // The order matters: pop-ups are removed and their deferred work is run while the root and the
    // frame hook are still in place. The global pointer to the HTTP client is cleared here because
    // the http member is destroyed right after this body.
    ~SocialFixture() override {
        added.disconnect();
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        frameHook.disconnect();
        plat::ui::ImageLoader::setTextureResolver({});
        plat::ui::ImageLoader::settings().allowedHosts.clear();
        plat::ui::Label::globalStyle() = plat::ui::TextFormat{};
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        StaticPool::STAGE_WIDTH = StaticPool::PRESET_WIDTH, StaticPool::STAGE_HEIGHT = StaticPool::PRESET_HEIGHT;
    }

    static plat::AssetManager& art() { return shelltest::ShellFixture::art(); }

    // The local game server, one for the test program.
    static transport::testing::NodePeer* server() {
        // Started on the first call and kept for the whole program. A failed start is kept too, as
        // null, so later tests skip at once instead of trying again.
        static std::unique_ptr<transport::testing::NodePeer> peer = [] {
            auto p = std::make_unique<transport::testing::NodePeer>();
            if (!transport::testing::NodePeer::missing("socket.io").empty() || !p->start("game-server/server.js"))
                p.reset();
            return p;
        }();
        return peer.get();
    }
    // Needs a running server, since server() is used without a null check. There is no slash at
    // the end; callers add their own.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(server()->port()); }

    // Points the client at the local server and signs in a new guest; the
    // stored user is the server's.
    bool signIn() {
        // False means no server, no answer in time, a refused login or a reply without a token;
        // callers then skip their test.
        if (!server()) return false;
        URLPool::setServerBase(origin() + "/");
        plat::HttpSettings settings;
        // Plain HTTP is allowed for this one origin, written without the slash that the server
        // base has.
        settings.plainHttpOrigins = {origin()};
        http = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(http.get());
        nlohmann::json reply;
        bool done = false;
        // Both callbacks set done, so an error ends the wait early and leaves reply null for the
        // envelope check below.
        auto h = URLLoaderInline("POST").loadWithCallback(
            URLPool::LOGIN_AS_GUEST_URL(), URLLoaderCallback([&](const nlohmann::json& r) { reply = r, done = true; },
                                                             [&](const URLLoaderError&) { done = true; }));
        if (!pumpUntil(runtime, [&] { return done; })) return false;
        ReplyEnvelope e = ReplyEnvelope::read(reply);
        if (!e.status || !e.data.contains("token")) return false;
        URLLoaderInline::setGlobal("token", e.data["token"]);
        store().setObject("user", e.data["user"]);
        user = e.data["user"];
        return true;
    }

    // Runs the loop (real sockets) until the condition holds.
    bool until(const std::function<bool()>& done, int ms = 5000) { return pumpUntil(runtime, done, ms); }
    // A single advance() call, however large ms is; tests that want a view to move in small steps
    // call this in a loop.
    void frames(int64_t ms = 16) { runtime.advance(ms); }

    // Press and release fall on the same point at the same clock time. Deferred work runs after
    // each, so whatever the press put off is done before the release arrives.
    void tap(float x, float y) {
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    // True says that the touch was sent, not that the object got it: something lying above may
    // take it. Bounds of x 100 and width 50 give a tap at x 125.
    bool tapCentre(plat::DisplayObject* o) {
        if (!o) return false;
        auto b = o->stageBounds();
        if (!b) return false;
        tap(b->x + b->width / 2, b->y + b->height / 2);
        return true;
    }

    // The newest match, even if it has been closed since; countPopUps() is the one that asks
    // whether a pop-up is still open. A null entry is passed over, as dynamic_cast of null gives
    // null.
    template <typename T>
    T* lastPopUp() const {
        for (auto it = popUps.rbegin(); it != popUps.rend(); ++it)
            if (auto* p = dynamic_cast<T*>(it->get())) return p;
        return nullptr;
    }
    template <typename T>
    int countPopUps() const {
        int n = 0;
        for (const auto& p : popUps)
            if (dynamic_cast<T*>(p.get()) && plat::ui::PopUpManager::instance().isPopUp(p.get())) ++n;
        return n;
    }

    float stageWidth, stageHeight;
    // Declared before the connections, the pop-up references and the client, so it is destroyed
    // after them.
    plat::Stage stage;
    plat::ScopedConnection frameHook;
    plat::ScopedConnection added;
    std::vector<plat::DisplayRef<plat::DisplayObject>> popUps;
    std::unique_ptr<plat::HttpClient> http;
    // Null until signIn() succeeds, then the same record as the store's "user".
    nlohmann::json user;
};

}  // namespace okey::test
