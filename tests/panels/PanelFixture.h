#pragma once
// What the table panels' tests share: the shell's fixture (store, device,
// manual clock), a stage that is the pop-up manager's root, the top-level
// navigator with the lobby shell at its root and a stand-in table screen
// pushed over it, the realtime client connected to an in-memory server whose
// received events can be read back, and a stored user.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/client/ZelkWSocketClient.h"
#include "link/io/FakeIoServer.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Logger.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "shell/ScreenPool.h"
#include "shell/ShellFixture.h"
#include "shell/StaticPool.h"
#include "shell/controls/LayoutGroupInject.h"
#include "shell/controls/ShellServices.h"
#include "table/GameCoordinator.h"

namespace okey::test {

// The table screen as the panels see it: leaving it removes every pop-up.
class TableStandIn : public LayoutGroupInject {
protected:
    void onDispose() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        LayoutGroupInject::onDispose();
    }
};

class PanelFixture : public ShellFixture {
protected:
    PanelFixture() {
        previousSink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        StaticPool::initMetrics(1280, 720, "Linux");
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        // Blank stand-ins for the art, so controls have a size and take touches.
        auto& am = StaticPool::am();
        for (const char* name : {"btn_blank_green", "btn_blank_red", "btn_blank_blue", "btn_blank_brown", "btn_blank_silver"})
            am.addTexture(name, plat::Texture::blank(335, 105));
        for (const char* name : {"btn_close", "btn_options"}) am.addTexture(name, plat::Texture::blank(96, 96));
        am.addTexture("bg_popup", plat::Texture::blank(320, 240));
        am.addTexture("bg_game_info", plat::Texture::blank(127, 130));
        for (const char* name : {"img_no_photo", "ic_chest", "ic_cool_water"}) am.addTexture(name, plat::Texture::blank(128, 128));
        plat::ui::PopUpManager::instance().setRoot(&stage);
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));

        nav = stage.addChild(std::make_unique<plat::ui::StackScreenNavigator>());
        nav->setSize(1280, 720);
        ScreenPool::setScreenFactory(ScreenPool::GAME_SCREEN, [] { return std::make_unique<TableStandIn>(); });
        ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
        ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
        runtime.advance(16);

        client.initialize();
        EXPECT_TRUE(client.connect("ws://127.0.0.1:3000/socket.io/", "t0ken"));
        server.open();
        runtime.advance(16);
        server.received();

        store().setObject("user", {{"_id", "me"}, {"name", "Ben"}, {"coin", 10000}});
        GameCoordinator::reset(false);
    }
    ~PanelFixture() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        frameHook.disconnect();
        ScreenPool::reset();
        GameCoordinator::reset(false);
        StaticPool::redirectScreen.clear();
        StaticPool::initMetrics(StaticPool::PRESET_WIDTH, StaticPool::PRESET_HEIGHT, "Linux");
        plat::Logger::setSink(previousSink);
    }

    // The events the client sent since the last call, as [code, payload].
    std::vector<nlohmann::json> sent() {
        runtime.advance(1);
        std::vector<nlohmann::json> out;
        for (const std::string& text : server.received())
            if (text.starts_with("42")) out.push_back(nlohmann::json::parse(text.substr(2)));
        return out;
    }
    std::vector<int> sentCodes() {
        std::vector<int> codes;
        for (const auto& e : sent()) codes.push_back(e[0].get<int>());
        return codes;
    }
    // An event from the server.
    void push(int code, const nlohmann::json& payload) {
        server.send("42" + nlohmann::json::array({code, payload}).dump());
        runtime.advance(1);
    }
    // Every object of a type in the tree below (and including) `node`.
    template <typename T>
    static std::vector<T*> findAll(plat::DisplayObject* node) {
        std::vector<T*> out;
        collect(node, out);
        return out;
    }
    template <typename T>
    static void collect(plat::DisplayObject* node, std::vector<T*>& out) {
        if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
        if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(node))
            for (int i = 0; i < c->numChildren(); ++i) collect(c->getChildAt(i), out);
    }
    // Touches at stage points, as the window would deliver them.
    void touch(plat::TouchPhase phase, float x, float y, int id = 1) {
        stage.processTouch(id, phase, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    void tap(float x, float y) {
        touch(plat::TouchPhase::Began, x, y);
        touch(plat::TouchPhase::Ended, x, y);
    }
    // The centre of an object on the stage.
    static plat::Point centreOf(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        return b ? plat::Point{b->x + b->width / 2, b->y + b->height / 2} : plat::Point{-1, -1};
    }
    void tapOn(const plat::DisplayObject& o) {
        const auto c = centreOf(o);
        tap(c.x, c.y);
    }
    bool atTable() const { return nav->activeScreenID() == ScreenPool::GAME_SCREEN; }
    int popUps() const { return plat::ui::PopUpManager::instance().popUpCount(); }
    // Puts the seated table's settings and progress into the game state.
    static void seat(const RoomSettings& settings, bool started, unsigned round = 1) {
        auto& game = GameCoordinator::getInstance();
        game.roomSettings = settings;
        game.gameStarted = started;
        game.currentRound = round;
    }

    plat::Logger::Sink previousSink;
    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
    plat::ui::StackScreenNavigator* nav = nullptr;
    okey::testing::FakeIoServer server;
    ZelkWSocketClient client{server.factory()};
};

}  // namespace okey::test
