// Draws the table's panels with the real art into PNGs to look at, at the
// 16:9 window and at a squarer and a wider one: the information panel (and
// its wheel), the open table menu, a round result, a game result and a
// tournament result.
#include <gtest/gtest.h>

#include <filesystem>

#include "PanelFixture.h"
#include "panels/ChatScreen.h"
#include "panels/InGameMenu.h"
#include "panels/InGamePanel.h"
#include "panels/ResultPopUp.h"
#include "panels/ScorePopUp.h"
#include "panels/StickDrawer.h"
#include "panels/TournamentResultPopUp.h"
#include "platform/display/Image.h"
#include "platform/gl/Snapshot.h"
#include "shell/LanguageSelector.h"

namespace okey::test {
namespace {

using nlohmann::json;

// The information panel needs a sender to be built; these pictures send no chat, so the text is
// dropped.
struct NullSender : IChatSender {
    void sendChat(const std::string&) override {}
};

// The name becomes part of the PNG's file name, so two shapes with the same name would overwrite
// each other's pictures.
struct Shape {
    int width, height;
    const char* name;
};
const Shape SHAPES[] = {{1280, 720, "16x9"}, {1024, 768, "4x3"}, {1680, 720, "21x9"}};

// Each test goes through SHAPES in the same way: useShape clears the table and sets the new size,
// the test opens its panel, and shoot draws it.
class PanelSnapshotTest : public PanelFixture {
protected:
    // Runs after PanelFixture's constructor, which has already filled the pool with blank
    // textures; the reset has to come before the atlases are queued.
    PanelSnapshotTest() {
        // The real art instead of the blank stand-ins.
        StaticPool::resetShared();
        ShellServices::setAssets(&StaticPool::am());
        auto& am = StaticPool::am();
        const auto app = std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app";
        for (const char* file : {"atlases/table.xml", "atlases/ui.xml", "atlases/lobby.xml", "backgrounds/bg_game_screen.png"})
            am.enqueue(app / file);
        am.loadQueue();
        // Loading proceeds as frames pass. The limit of 400 frames, 6400 ms of runtime time, ends
        // the loop even if progress never reaches 1.
        for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        LanguageSelector::selectLanguage("tr");
        store().setObject("user", {{"_id", "me"}, {"name", "Ben"}, {"coin", 10000}});
    }

    // Brings back a bare table at the new size. Call it before building a panel, since positions
    // worked out from StaticPool's ratios depend on the metrics set here.
    void useShape(const Shape& s) {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        for (auto* o : extras)
            if (auto* parent = o->parent()) parent->removeChild(o);
        // The list holds borrowed pointers, so it is emptied as soon as the objects have been
        // taken off their parents.
        extras.clear();
        stage.setStageSize(static_cast<float>(s.width), static_cast<float>(s.height));
        StaticPool::initMetrics(s.width, s.height, "Linux");
        // Child 0 lies behind the navigator and so behind every screen. Without the texture the
        // picture is simply drawn with no backdrop.
        nav->setSize(static_cast<float>(s.width), static_cast<float>(s.height));
        // The table beneath everything.
        if (auto texture = StaticPool::am().getTexture("bg_game_screen")) {
            auto bg = std::make_unique<plat::Image>(texture);
            bg->setSize(static_cast<float>(s.width), static_cast<float>(s.height));
            extras.push_back(stage.addChildAt(std::move(bg), 0));
        }
        runtime.advance(16);
    }
    // Into the table screen, where the table puts its panels.
    template <typename T>
    T* keep(std::unique_ptr<T> o) {
        // The active screen is the TableStandIn that PanelFixture pushed. It takes ownership of
        // the panel, while extras remembers the pointer so that the next useShape can remove it.
        auto* screen = dynamic_cast<plat::DisplayObjectContainer*>(nav->activeScreen());
        T* raw = screen->addChild(std::move(o));
        extras.push_back(raw);
        return raw;
    }
    // Returns false when nothing can be drawn, which the tests turn into a skip. Time moves on 700
    // ms first, so that opening movements have time to run. The file name joins both parts: "info"
    // at the first shape gives panels-info-16x9.png.
    bool shoot(const std::string& what, const Shape& s) {
        runtime.advance(700);
        if (!plat::gl::renderToPixels(stage)) return false;
        const std::string path = std::string(OKEY_BINARY_DIR) + "/panels-" + what + "-" + s.name + ".png";
        EXPECT_TRUE(plat::gl::renderToPng(stage, path)) << path;
        return true;
    }

    // Rows chosen to differ: a negative winning score, two equal scores of 30, an empty photo and
    // missing ones, a long name with Turkish letters, and a last player with no reward at all.
    json fourScores() {
        return json::parse(R"([
            {"user": {"id": "me", "name": "Ben", "photo": ""}, "score": -101, "reward": {"coin": 1500, "xp": 20, "won": true}},
            {"user": {"id": "u2", "name": "Ayşe Yılmaz"}, "score": 30, "reward": {"coin": 0, "xp": 5, "won": false}},
            {"user": {"id": "u3", "name": "Can"}, "score": 30, "reward": {"coin": 0, "xp": 5, "won": false}},
            {"user": {"id": "u4", "name": "Efe Çağlar Uzunisimli"}, "score": 145}])");
    }

    std::vector<plat::DisplayObject*> extras;
    NullSender sender;
};

TEST_F(PanelSnapshotTest, InformationPanelAndItsWheel) {
    for (const auto& s : SHAPES) {
        SCOPED_TRACE(s.name);
        useShape(s);
        auto* panel = keep(std::make_unique<InGamePanel>(sender, RoomSettings{true, true, false, 2000, 7, 4}, 3));
        // Read after useShape, because initMetrics has just set the ratio for this shape.
        const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
        panel->setPosition(30 * r, 260 * r);
        InGamePanel::openGiftCatalogue = [] {};
        panel->setGiftButtonEnabled(true);
        if (!shoot("info", s)) GTEST_SKIP() << "no GL context";
        panel->openWheel();
        ASSERT_TRUE(panel->isWheelOpen());
        // The result can be ignored here: the first shot has already shown that drawing works.
        shoot("info-wheel", s);
        InGamePanel::openGiftCatalogue = {};
    }
}

TEST_F(PanelSnapshotTest, OpenMenu) {
    seat(RoomSettings{false, false, false, 1000, 3, std::nullopt}, true);
    for (const auto& s : SHAPES) {
        SCOPED_TRACE(s.name);
        useShape(s);
        auto drawer = std::make_unique<StickDrawer>();
        drawer->setContent(std::make_unique<plat::ui::LayoutGroup>());
        drawer->setRightDrawer(std::make_unique<InGameMenu>());
        drawer->setSize(static_cast<float>(s.width), static_cast<float>(s.height));
        auto* d = keep(std::move(drawer));
        // Gives the drawer a frame on the stage before it is asked to open.
        runtime.advance(16);
        d->toggleRightDrawer();
        if (!shoot("menu", s)) GTEST_SKIP() << "no GL context";
    }
}

TEST_F(PanelSnapshotTest, RoundAndGameResults) {
    seat(RoomSettings{false, false, false, 1000, 3, std::nullopt}, true, 2);
    for (const auto& s : SHAPES) {
        SCOPED_TRACE(s.name);
        useShape(s);
        ResultPopUp::open({{"userScores", fourScores()}, {"nextRound", true}, {"roundStartTime", 10},
                           {"finishedUserName", "Ben"}});
        runtime.advance(2300);  // two ticks of the countdown
        if (!shoot("round-result", s)) GTEST_SKIP() << "no GL context";
        // Clears the round result away, so that the game result is drawn alone over a fresh table.
        useShape(s);
        ResultPopUp::open({{"userScores", fourScores()}, {"nextRound", false}, {"finishedUserName", "Ayşe Yılmaz"}});
        shoot("game-result", s);
    }
}

TEST_F(PanelSnapshotTest, TournamentResult) {
    for (const auto& s : SHAPES) {
        SCOPED_TRACE(s.name);
        useShape(s);
        // A long message for the winner and a short one below for the loser, to see the text at
        // both lengths.
        TournamentResultPopUp::show({{"won", true}, {"message", "Tebrikler! Altın turnuvayı kazandınız ve 1.000.000 çip ödül aldınız."}});
        if (!shoot("tournament-result", s)) GTEST_SKIP() << "no GL context";
        useShape(s);
        TournamentResultPopUp::show({{"won", false}, {"message", "Turnuvadan elendiniz."}});
        shoot("tournament-out", s);
    }
}

TEST_F(PanelSnapshotTest, ScoreSheet) {
    seat(RoomSettings{true, false, true, 500, 11, 2}, true, 3);
    for (const auto& s : SHAPES) {
        SCOPED_TRACE(s.name);
        useShape(s);
        // The second user is null but still has a column: its scores are 20, 5 and 40. Coins range
        // from 20 to 12500000, to show short and long amounts.
        ScorePopUp::openForCurrentTable(json::parse(R"({
            "users": [{"name": "Ben", "photo": "", "coin": 1500}, null,
                      {"name": "Ayşe Yılmaz", "coin": 20}, {"name": "Can", "coin": 12500000}],
            "scores": [[10, 20, 30, -101], [5, 5, 5, 5], [-101, 40, 12, 7]]})"));
        if (!shoot("score-sheet", s)) GTEST_SKIP() << "no GL context";
    }
}

}  // namespace
}  // namespace okey::test
