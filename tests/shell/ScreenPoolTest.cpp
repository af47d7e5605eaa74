/*
 * Checks how ScreenPool fills a stack navigator and moves between its screens. registerScreens
 * must come first: it remembers the navigator in a static, registers the top-level ids and shows
 * the given root. pushScreen and replaceScreen then work on that navigator and differ in what they
 * do with data given earlier. The tests look at the active screen, which is a PlaceholderScreen
 * until a factory supplies another type.
 */
#include "shell/ScreenPool.h"

#include "platform/display/Stage.h"
#include "shell/ShellFixture.h"
#include "shell/placeholders/PlaceholderScreen.h"

using nlohmann::json;

namespace okey::test {
namespace {

class ScreenPoolTest : public ShellFixture {
protected:
    // The stage owns the navigator; nav is a plain pointer that is valid as long as the stage.
    ScreenPoolTest() { nav = stage.addChild(std::make_unique<plat::ui::StackScreenNavigator>()); }
    // Runs before the members are destroyed, so the static navigator pointer is dropped while the
    // stage and its navigator still exist.
    ~ScreenPoolTest() override { ScreenPool::reset(); }

    // Null when no screen is active or when it is of another type.
    PlaceholderScreen* shown() { return dynamic_cast<PlaceholderScreen*>(nav->activeScreen()); }

    plat::Stage stage{640, 360};
    plat::ui::StackScreenNavigator* nav = nullptr;
};

TEST_F(ScreenPoolTest, RegisteringTwiceOnlyChangesTheRootToAFreshInstance) {
    EXPECT_EQ(ScreenPool::navigator(), nullptr);
    ScreenPool::registerScreens(*nav, ScreenPool::ENTERANCE_SCREEN);
    EXPECT_EQ(ScreenPool::navigator(), nav);
    for (const auto& id : ScreenPool::SCREENS()) EXPECT_TRUE(nav->hasScreen(id)) << id;
    EXPECT_FALSE(nav->hasScreen(ScreenPool::MAIN_SUB_SCREEN));  // the lobby registers its own pages
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->screenId(), "EnteranceScreen");

    ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
    ScreenPool::pushScreen(ScreenPool::TUTORIAL_SCREEN);
    EXPECT_EQ(nav->stackSize(), 2);
    PlaceholderScreen* before = shown();
    runtime.advance(16);
    ScreenPool::registerScreens(*nav, ScreenPool::TUTORIAL_SCREEN);  // the id shown: still a new one, alone
    EXPECT_EQ(nav->stackSize(), 1);
    EXPECT_EQ(nav->activeScreenID(), "TutorialScreen");
    EXPECT_NE(shown(), before);
}

TEST_F(ScreenPoolTest, InjectedDataOfPushAndReplace) {
    ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
    const json data{{"tournamentId", "t1"}};

    ScreenPool::pushScreen(ScreenPool::GAME_SCREEN, data);
    EXPECT_EQ(shown()->injectedData(), data);
    nav->popScreen();
    // The same id is used as before, so data left over from the first push would show here.
    ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);  // no data clears the earlier push's
    EXPECT_TRUE(shown()->injectedData().is_null());

    ScreenPool::pushScreen(ScreenPool::GAME_SCREEN, data);
    ScreenPool::replaceScreen(ScreenPool::GAME_SCREEN);  // no data keeps the last given
    EXPECT_EQ(shown()->injectedData(), data);
    ScreenPool::replaceScreen(ScreenPool::GAME_SCREEN, json{{"x", 1}});
    EXPECT_EQ(shown()->injectedData(), (json{{"x", 1}}));

    PlaceholderScreen* current = shown();
    // An id that is not registered returns null and leaves the current screen in place, even when
    // data comes with it.
    EXPECT_EQ(ScreenPool::pushScreen(ScreenPool::LEADERBOARD_SUB_SCREEN), nullptr);  // not a top-level screen
    EXPECT_EQ(ScreenPool::replaceScreen("Nope", json{{"a", 1}}), nullptr);
    EXPECT_EQ(shown(), current);
}

TEST_F(ScreenPoolTest, ScreensBuiltLaterReplaceTheStandIns) {
    struct Lobby : LayoutGroupInject {};
    ScreenPool::registerScreens(*nav, ScreenPool::ENTERANCE_SCREEN);
    // Set after the first registration, the factory takes effect through the registerScreens call
    // that follows.
    ScreenPool::setScreenFactory(ScreenPool::MAIN_STACK_SCREEN, [] { return std::make_unique<Lobby>(); });
    ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_NE(dynamic_cast<Lobby*>(nav->activeScreen()), nullptr);
}

}  // namespace
}  // namespace okey::test
