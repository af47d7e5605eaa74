// Pictures of every lobby page and of table creation with the committed
// art, at 16:9 and at 4:3, for a person to look at.
#include <chrono>
#include <string>

#include <date/date.h>

#include "link/codes/SocketCodes.h"
#include "lobby/CreateTablePopUp.h"
#include "lobby/LobbyFixture.h"
#include "lobby/TournamentLobbySubScreen.h"
#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/gl/Snapshot.h"
#include "platform/ui/Slider.h"

namespace okey::test {
namespace {

namespace RS = SocketCodes::RESULT;

// One picture format: stage width and height, plus a name that ends up both in the PNG file names
// and in the test name, so GoogleTest allows only letters, digits and underscores in it.
struct Shape {
    float w, h;
    const char* name;
};

class LobbySnapshotTest : public LobbyFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        // The skip returns from here and the test body does not run, but GoogleTest still calls
        // TearDown.
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
        const Shape s = GetParam();
        StaticPool::initMetrics(s.w, s.h, "Linux");
        stage.setStageSize(s.w, s.h);
        // The whole application folder, backgrounds included, as the client loads it.
        StaticPool::loadAssets(plat::appAssetFolder());
        // Loading advances with the runtime, so it is stepped by hand: at most 3000 steps of 16
        // ms, 48 seconds in all, which keeps a load that never completes from hanging the run.
        for (int i = 0; i < 3000 && StaticPool::am().progress() < 1; ++i) runtime.advance(16);
        ShellServices::setAssets(&StaticPool::am());
    }
    void TearDown() override {
        // The assets and metrics are static and outlast this test, so the fixture's own art and
        // size go back in for the tests that follow.
        ShellServices::setAssets(&art());
        StaticPool::initMetrics(W, H, "Linux");
    }

    // Writes the stage to a file such as lobby-home-16x9.png, then renders it again into memory to
    // check it. A failed ASSERT leaves only this function, so the later pages are still drawn.
    void snap(const std::string& what) {
        const std::string path = std::string(OKEY_BINARY_DIR) + "/lobby-" + what + "-" + GetParam().name + ".png";
        ASSERT_TRUE(plat::gl::renderToPng(stage, path)) << path;
        auto pixels = plat::gl::renderToPixels(stage);
        ASSERT_TRUE(pixels);
        // Something is drawn over the whole picture: no black half.
        int lit = 0, samples = 0;
        // Samples a grid of every 37th pixel from (5, 5): 35 by 20 points, 700 in all, at
        // 1280x720, of which more than 350 must be lit.
        for (int y = 5; y < int(GetParam().h); y += 37)
            for (int x = 5; x < int(GetParam().w); x += 37, ++samples) {
                auto p = pixels->at(x, y);
                // The three channels must sum to more than 30, so 10, 10, 10 still counts as dark.
                if (p[0] + p[1] + p[2] > 30) ++lit;
            }
        EXPECT_GT(lit, samples / 2) << what;
    }
    // Without a transition, the picture cannot catch two pages in mid-change.
    void show(const std::string& id) {
        shell()->screenNavigator()->replaceScreen(id, plat::ui::Transition::none());
        frames(1200);
    }
};

TEST_P(LobbySnapshotTest, EveryPageAndTableCreation) {
    // The bonus time lies 5025 seconds, or 1:23:45, ahead of the fixture's clock rather than the
    // wall clock, so the count-down does not depend on when the test runs.
    json user = {{"_id", "u1"}, {"name", "Misafir 7f3a"}, {"photo", ""}, {"coin", 125000}, {"level", 7},
                 {"current_exp", 620}, {"target_exp", 1000},
                 {"timers", {{"coin_bonus_time", date::format("%FT%TZ", date::sys_time<std::chrono::milliseconds>(
                                                                            std::chrono::milliseconds(clock.epochMs() + 5025000)))}}},
                 {"table_settings", {{"min_coin", 750}, {"turns", 1}, {"is_assist", true}}}};
    setUser(user);
    // The replies are set up before the lobby opens, so they are ready when its pages ask.
    answer("/api/users/info/", {{"status", true}, {"data", {{"user", user}}}});
    json board = json::array();
    const char* names[] = {"Kral Ali", "Sultan", "Deniz K.", "Ece", "Murat", "Yıldız", "Kaan"};
    // Dividing by the place gives falling amounts, 4200000, 2100000, 1400000 and so on down to
    // 600000.
    for (int i = 0; i < 7; ++i) board.push_back({{"_id", "p" + std::to_string(i)}, {"name", names[i]}, {"coin", 4200000 / (i + 1)}, {"photo", ""}});
    answer("/api/users/leaderboard", {{"status", true}, {"data", {{"leaderboard", board}}}});
    openLobby();
    awaitRequests("/api/users/info/", 1);
    frames(2500);
    snap("home");

    // The manager takes ownership of the pop-up; the returned pointer is used only until
    // removeAllPopUps below.
    auto* create = plat::ui::PopUpManager::instance().addPopUp(std::make_unique<CreateTablePopUp>(), true, true);
    frames(700);
    create->turnNumberSlider()->setValue(2);
    frames(100);
    snap("create-table");
    plat::ui::PopUpManager::instance().removeAllPopUps();
    runtime.runDeferred();

    show(ScreenPool::ROOM_SELECTION_SUB_SCREEN);
    // The place in "users" is the seat: r1 has its second and fourth seats taken, r2 is all free
    // and leaves its flags out.
    push(RS::ROOM_LIST_UPDATED, json::parse(R"([
        {"id":"r1","roomInfo":{"min_coin":1000,"turns":3,"is_team":true,"is_assist":true,"is_folding":false},
         "users":[null,{"name":"Ayşe","photo":""},null,{"name":"Mehmet","photo":""}]},
        {"id":"r2","roomInfo":{"min_coin":6000,"turns":2},"users":[null,null,null,null]}])"));
    frames(200);
    snap("open-tables");
    push(RS::ROOM_LIST_UPDATED, json::array());
    frames(100);
    snap("open-tables-empty");

    show(ScreenPool::TOURNAMENT_SUB_SCREEN);
    frames(800);
    snap("tournaments");

    show(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    // One loss out of two shows a used loss mark beside an unused one.
    push(RS::TOURNAMENT_STATE, json::parse(R"({"status":true,"state":{"stateType":5,"title":"Gümüş Turnuva","stageIndex":3,
        "prize":{"current":{"chip":40000},"next":{"chip":80000}},"maxLosses":2,"totalLosses":1}})"));
    frames(800);
    snap("my-tournament");

    show(ScreenPool::LEADERBOARD_SUB_SCREEN);
    awaitRequests("/api/users/leaderboard", 1);
    frames(300);
    snap("leaderboard");
}

// Runs the whole tour once per shape; the last argument makes the test names end in 16x9 or 4x3
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Shapes, LobbySnapshotTest,
                         ::testing::Values(Shape{1280, 720, "16x9"}, Shape{1024, 768, "4x3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
