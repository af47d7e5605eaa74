// The whole client against the local game server when the server is out of
// reach: unreachable at the start, killed in the middle of a hand and started
// again on the same port (its players, tokens and tables kept in a state
// file), the retry dialog under the back key; and the chips of a tournament
// entry in the lobby header.
#include "ClientFixture.h"

#include "lobby/CoinIndicator.h"
#include "lobby/EnteranceScreen.h"
#include "lobby/TournamentSubScreen.h"
#include "platform/display/KeyboardEvent.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"
#include "tutorial/TutorialCoordinator.h"

namespace okey::test {
namespace {

class ConnectionEndToEndTest : public ::testing::Test, public ClientFixture {
protected:
    ConnectionEndToEndTest() : ClientFixture(WindowShape{1280, 720, "16x9"}) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(setUpClient());
        if (IsSkipped()) return;
        stateFile = dataDir.parent_path() / ("server-state-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(stateFile);
        // The fixture's server again, now keeping its state across restarts.
        port = server.port();
        server.stop();
        ASSERT_TRUE(startServer());
    }
    void TearDown() override {
        tearDownClient();
        std::filesystem::remove(stateFile);
    }

    bool startServer() {
        return server.start("game-server/server.js", {"--port", std::to_string(port), "--seed", "11", "--turn-ms",
                                                      "60000", "--quick-bots", "--state", stateFile.string()});
    }

    // The retry dialog, when it is open.
    static ConfirmPopUp* retryDialog() {
        return dynamic_cast<ConfirmPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("retryConnection"));
    }
    // The dark overlay under a pop-up: the layer's child just below it.
    static plat::DisplayObject* overlayUnder(plat::DisplayObject* popUp) {
        if (!popUp || !popUp->parent()) return nullptr;
        plat::DisplayObjectContainer* layer = popUp->parent();
        const int at = layer->getChildIndex(popUp);
        return at > 0 ? layer->getChildAt(at - 1) : nullptr;
    }
    void pressBack() {
        plat::KeyboardEvent down(plat::Key::BACK, true), up(plat::Key::BACK, false);
        stage.dispatchKey(down);
        stage.dispatchKey(up);
        runtime.runDeferred();
        runtime.advance(16);
    }
    // The toast on screen now, at full opacity.
    bool toastShown(const std::string& text) {
        plat::ui::LayoutGroup* box = Toast::getInstance().box();
        if (!box || box->stage() != &stage || box->alpha() < 0.999f) return false;
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i)); t && t->text() == text) return true;
        return false;
    }
    void signInAsGuest() {
        auto* entrance = dynamic_cast<EnteranceScreen*>(main().activeScreen());
        ASSERT_NE(entrance, nullptr);
        tapCentre(*entrance->guestButton());
        ASSERT_TRUE(wait([&] { return lobby() && connected() && app->socketListener(); }));
        ASSERT_TRUE(wait([&] { return lobby()->screenNavigator() && lobby()->screenNavigator()->activeScreen(); }));
        wait([] { return false; }, 600);
    }

    std::filesystem::path stateFile;
    uint16_t port = 0;
};

TEST_F(ConnectionEndToEndTest, UnreachableAtTheStartTheErrorToastStaysUntilTheSignInSucceeds) {
    // A player known to the server, whose token this client holds from an earlier run.
    const json guest = [&] {
        json reply;
        bool done = false;
        auto handle = URLLoaderInline("POST").loadWithCallback(
            URLPool::LOGIN_AS_GUEST_URL(),
            URLLoaderCallback([&](const json& r) { reply = r, done = true; }, [&](const URLLoaderError&) { done = true; }));
        EXPECT_TRUE(wait([&] { return done; }, 5000));
        return reply.value("data", json());
    }();
    ASSERT_TRUE(guest.is_object());
    store().setObject("auth_token", guest["token"], true);
    server.stop();

    // No screen comes before the check succeeds: the application is made, not waited for.
    app = std::make_unique<Application>(runtime, stage, plat::Settings{});
    const std::string couldNot = LanguageSelector::COMMONS.LABELS.ALERT_COULD_NOT_CONNECT.text();
    ASSERT_TRUE(wait([&] { return toastShown(couldNot); })) << "the check fails: the error toast";
    // Held over two retries (every 5 s): at every frame it stays on screen at full opacity.
    const int64_t from = clock.nowMs();
    int frames = 0;
    while (clock.nowMs() - from < 11000) {
        runtime.advance(50);
        ++frames;
        ASSERT_TRUE(toastShown(couldNot)) << "at " << clock.nowMs() - from << " ms";
    }
    EXPECT_GT(frames, 200);
    EXPECT_EQ(main().activeScreen(), nullptr) << "no screen before the check succeeds";
    snapshot("unreachable-at-start.png");

    // The server comes up on its port: the next check signs in and the toast goes.
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(wait([&] { return lobby() != nullptr; }, 15000));
    EXPECT_EQ(store().getProperty("user", "_id"), guest["user"]["_id"]);
    EXPECT_FALSE(toastShown(couldNot)) << "the sign-in's reply ended the wait";
    // The realtime connection's own wait follows, and ends with it.
    ASSERT_TRUE(wait([&] { return connected() && !Toast::getInstance().holding(); }));
}

TEST_F(ConnectionEndToEndTest, ServerRestartedOnItsPortFifteenSecondsLaterBringsThePlayerBackToTheTableWithNoTap) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(quickPlay());
    ASSERT_TRUE(wait([&] { return table() != nullptr; }));
    ASSERT_TRUE(wait([&] { return model().gameStarted && model().availableBlockNum > 0 && model().availableBlockNum <= 40; }));
    const json before = serverTable();
    ASSERT_EQ(before["state"], "playing");
    const std::string roomId = before["room"];

    // The server goes in the middle of the hand: the retry dialog.
    server.stop();
    ASSERT_TRUE(wait([&] { return retryDialog() != nullptr; })) << "the lost connection is noticed";
    // 15 s on the client's clock without the server; the client keeps trying behind the dialog.
    const int64_t lost = clock.nowMs();
    wait([&] { return clock.nowMs() - lost >= 15000; }, 20000);
    EXPECT_NE(retryDialog(), nullptr);
    EXPECT_NE(table(), nullptr) << "still at the table";

    // Back on the same port with its tables: no tap, the table comes back.
    ASSERT_TRUE(startServer());
    const int64_t back = clock.nowMs();
    ASSERT_TRUE(wait([&] { return retryDialog() == nullptr && connected(); }, 15000));
    EXPECT_LE(clock.nowMs() - back, 5000 + 2000) << "an attempt at most 5 s apart";
    ASSERT_TRUE(wait([&] { return serverTable()["paused"] == false; }, 10000)) << "the recovery resumes the game";
    ASSERT_NE(table(), nullptr) << "back at the table";
    EXPECT_EQ(serverTable()["room"], roomId);
    bool same = false;
    ASSERT_TRUE(wait([&] {
        const json t = serverTable();
        same = serverHand(t) == sorted(model().myHandIndexes);
        return same || t["state"] != "playing";
    }));
    EXPECT_TRUE(same) << "the rack is the server's hand again";
    snapshot("back-at-the-table.png");
}

TEST_F(ConnectionEndToEndTest, TheBackKeyNeverSplitsTheRetryDialogFromItsOverlay) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    for (const char* where : {"tutorial", "lobby", "table"}) {
        SCOPED_TRACE(where);
        if (std::string(where) == "tutorial") {
            TutorialCoordinator::getInstance().startTutorial();
            ASSERT_TRUE(wait([&] { return main().activeScreenID() == "TutorialScreen"; }));
            wait([] { return false; }, 1000);
        }
        if (std::string(where) == "lobby") {
            ASSERT_TRUE(startServer());
            ASSERT_TRUE(wait([&] { return retryDialog() == nullptr && connected(); }, 15000));
            main().popToRootScreen();
            ASSERT_TRUE(wait([&] { return lobby() != nullptr; }));
            wait([] { return false; }, 600);
        }
        if (std::string(where) == "table") {
            ASSERT_TRUE(startServer());
            ASSERT_TRUE(wait([&] { return retryDialog() == nullptr && connected(); }, 15000));
            wait([] { return false; }, 600);
            ASSERT_NO_FATAL_FAILURE(quickPlay());
            ASSERT_TRUE(wait([&] { return table() != nullptr; }));
        }
        server.stop();
        ASSERT_TRUE(wait([&] { return retryDialog() != nullptr; }));
        wait([] { return false; }, 1500);  // the notices of the loss have gone
        ConfirmPopUp* dialog = retryDialog();
        plat::DisplayRef<plat::DisplayObject> overlay(overlayUnder(dialog));
        ASSERT_TRUE(overlay);
        const std::string screen = main().activeScreenID();
        pressBack();
        pressBack();
        wait([] { return false; }, 800);  // a screen the key took away is gone
        EXPECT_EQ(main().activeScreenID(), screen) << "the key does not act beneath the modal dialog";
        if (retryDialog()) {
            EXPECT_TRUE(overlay && overlay->parent()) << "the dialog is left whole, overlay and all";
            EXPECT_TRUE(plat::ui::PopUpManager::instance().isTopLevelPopUp(retryDialog()));
        } else {
            EXPECT_FALSE(overlay && overlay->parent()) << "closed whole";
        }
        snapshot(std::string("retry-dialog-back-key-") + where + ".png");
    }
    // The dialog's button stays: it tries at once, and its failed attempt opens the dialog again.
    ASSERT_NE(retryDialog(), nullptr);
    tapCentre(*retryDialog()->yesButton);
    EXPECT_EQ(retryDialog(), nullptr);
    ASSERT_TRUE(wait([&] { return retryDialog() != nullptr; })) << "the server is still down";
}

TEST_F(ConnectionEndToEndTest, APaidTournamentEntryShowsInTheHeaderAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    EXPECT_EQ(lobby()->coinIndicator()->coinLabel()->text(), "10000");
    auto tournaments = [&] {
        return dynamic_cast<TournamentSubScreen*>(lobby()->screenNavigator()->activeScreen());
    };
    tapCentre(*dynamic_cast<MainSubScreen*>(lobby()->screenNavigator()->activeScreen())->tournamentsButton());
    ASSERT_TRUE(wait([&] { return tournaments() != nullptr; }));
    wait([] { return false; }, 1600);
    tapCentre(*tournaments()->bronzeButton());
    YesNoPopUp* offer = nullptr;
    std::function<void(plat::DisplayObject&)> look = [&](plat::DisplayObject& o) {
        if (auto* y = dynamic_cast<YesNoPopUp*>(&o)) offer = y;
        if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(&o))
            for (int k = 0; k < c->numChildren(); ++k) look(*c->getChildAt(k));
    };
    ASSERT_TRUE(wait([&] {
        look(stage);
        return offer != nullptr;
    })) << "the entry is offered";
    tapCentre(*offer->yesButton);
    ASSERT_TRUE(wait([&] { return store().getProperty("user", "coin") == 5000; })) << "the entry of 5000 is paid";
    EXPECT_EQ(lobby()->coinIndicator()->coinLabel()->text(), "5000") << "the header follows at once";
}

}  // namespace
}  // namespace okey::test
