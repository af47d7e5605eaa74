/*
 * Exercises a stack of screens that factories build when they are shown and that are released when
 * covered. The fixture registers A, B and C with factories that number every Screen they make,
 * while g_alive counts those that exist, so a rebuilt screen can be told from a kept one. Values
 * survive a rebuild through property setters saved at the push. Screens are released as deferred
 * work, so the tests call runtime.runDeferred() before they expect g_alive to drop.
 */
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/StackScreenNavigator.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

int g_alive = 0;

class Screen : public LayoutGroup {
public:
    Screen(std::string id, int serial) : id(std::move(id)), serial(serial) { ++g_alive; }
    ~Screen() override { --g_alive; }
    std::string id;
    int serial;
    std::string data;      // set by the item's properties
    std::string restored;  // set by saved properties
    std::string dataAtInit;

protected:
    // Copies data as it stands at this moment; a setter that ran later would leave dataAtInit
    // empty.
    void initialize() override { dataAtInit = data; }
};

class NavigatorTest : public uitest::UiTest {
public:
    NavigatorTest() {
        nav = stage.addChild(std::make_unique<StackScreenNavigator>());
        nav->setSize(800, 600);
        for (const char* id : {"A", "B", "C"}) {
            StackScreenNavigatorItem item;
            // The id is copied into the closure because the factory runs after the loop has moved
            // on. The serial runs across the three ids, so it gives the order of creation.
            item.factory = [this, s = std::string(id)] { return std::make_unique<Screen>(s, ++made); };
            nav->addScreen(id, std::move(item));
        }
        nav->transitionComplete.add([this] { ++completes; });
    }
    // Releases the screens, deferred ones included, so that g_alive is back at zero when the next
    // test starts counting.
    ~NavigatorTest() override {
        stage.removeChildren();
        runtime.runDeferred();
    }
    Screen* active() { return dynamic_cast<Screen*>(nav->activeScreen()); }
    // The setter keeps its own copy of v. Its cast is unchecked, so it must be applied to a
    // Screen.
    static PropertyMap restore(std::string v) {
        return {{"restored", [v](DisplayObject& s) { static_cast<Screen&>(s).restored = v; }}};
    }

    StackScreenNavigator* nav;
    int made = 0, completes = 0;
};

}  // namespace

TEST_F(NavigatorTest, StackRulesAndReleaseOfCoveredScreens) {
    nav->setRootScreenID("A");
    EXPECT_EQ(active()->serial, 1);
    nav->setRootScreenID("A");  // same id: still a new instance, stack emptied
    EXPECT_EQ(active()->serial, 2);
    EXPECT_EQ(nav->stackSize(), 1);
    EXPECT_EQ(nav->popScreen(), nullptr);  // nothing below the root

    // The setters passed here are meant for A, the screen being covered, and not for B. They wait
    // in the stack until a pop makes A again.
    nav->pushScreen("B", restore("from B"));
    runtime.runDeferred();
    EXPECT_EQ(nav->activeScreenID(), "B");
    EXPECT_EQ(g_alive, 1);  // the covered A was released
    nav->pushScreen("C");
    EXPECT_EQ(nav->stackSize(), 3);

    nav->popScreen();  // B made anew
    EXPECT_EQ(nav->activeScreenID(), "B");
    // The first B was 3 and C was 4, so 5 proves that the pop built a new B.
    EXPECT_EQ(active()->serial, 5);
    nav->popScreen();  // A made anew with what was saved when B was pushed
    EXPECT_EQ(active()->id, "A");
    EXPECT_EQ(active()->restored, "from B");
    EXPECT_EQ(nav->stackSize(), 1);

    nav->pushScreen("B");
    nav->pushScreen("C");
    // Swaps the top entry alone: A, B, C becomes A, B, A, and the depth stays at 3.
    nav->replaceScreen("A");
    EXPECT_EQ(nav->stackSize(), 3);
    EXPECT_EQ(nav->activeScreenID(), "A");
    nav->popToRootScreen();
    EXPECT_EQ(nav->activeScreenID(), "A");
    EXPECT_EQ(nav->stackSize(), 1);
    EXPECT_EQ(nav->rootScreenID(), "A");

    nav->pushScreen("B");
    nav->popToRootScreenAndReplace("C");
    EXPECT_EQ(nav->rootScreenID(), "C");
    EXPECT_EQ(nav->stackSize(), 1);
    runtime.runDeferred();
    EXPECT_EQ(g_alive, 1);
    // An unknown id gives null and leaves the active screen as it was.
    EXPECT_EQ(nav->pushScreen("nope"), nullptr);
    EXPECT_EQ(nav->activeScreenID(), "C");
}

TEST_F(NavigatorTest, ItemPropertiesAreSetBeforeTheScreenInitialises) {
    nav->getScreen("B")->properties["data"] = [](DisplayObject& s) { static_cast<Screen&>(s).data = "room 7"; };
    nav->setRootScreenID("A");
    nav->pushScreen("B");
    EXPECT_EQ(active()->dataAtInit, "room 7");
    EXPECT_FLOAT_EQ(active()->width(), 800);  // screens fill the navigator
}

TEST_F(NavigatorTest, SlideTransitionMovesBothScreensThenReleasesTheOldOne) {
    nav->setRootScreenID("A");
    frames();
    // Drops whatever showing the root has counted, so the checks below concern the slide alone.
    completes = 0;
    Screen* b = static_cast<Screen*>(nav->pushScreen("B", {}, Transition::slideLeft(0.5)));
    EXPECT_TRUE(nav->isTransitionActive());
    EXPECT_EQ(g_alive, 2);
    // Half of the 500 ms: B is between its start at 800 and its place at 0. The 300 ms further
    // down take the clock past the end.
    frames(250);
    EXPECT_GT(b->x(), 0);
    EXPECT_LT(b->x(), 800);
    EXPECT_EQ(completes, 0);
    frames(300);
    EXPECT_FLOAT_EQ(b->x(), 0);
    EXPECT_FALSE(nav->isTransitionActive());
    runtime.runDeferred();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(completes, 1);

    // Up: the new one comes from below. A change during a transition ends it first.
    Screen* c = static_cast<Screen*>(nav->pushScreen("C", {}, Transition::slideUp(0.5)));
    EXPECT_FLOAT_EQ(c->y(), 600);
    // Cuts the slide short and goes back at once. The count below rises from 1 to 2 for push and
    // pop together, so the interrupted push reports no completion of its own.
    nav->popScreen();
    runtime.runDeferred();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(nav->activeScreenID(), "B");
    frames(16);
    EXPECT_EQ(completes, 2);  // the immediate pop, told on the next turn
}

TEST_F(NavigatorTest, NavigatorsNest) {
    StackScreenNavigatorItem inner;
    StackScreenNavigator* innerNav = nullptr;
    inner.factory = [&] {
        auto n = std::make_unique<StackScreenNavigator>();
        StackScreenNavigatorItem page;
        page.factory = [] { return std::make_unique<Screen>("page", 0); };
        n->addScreen("page", page);
        n->setRootScreenID("page");
        // Taken before ownership leaves with the return; the pointer stays valid while the outer
        // navigator shows the shell.
        innerNav = n.get();
        return n;
    };
    nav->addScreen("shell", std::move(inner));
    nav->setRootScreenID("shell");
    frames();
    ASSERT_NE(innerNav, nullptr);
    EXPECT_EQ(innerNav->activeScreenID(), "page");
    // The width passes through two levels: the outer navigator sizes the inner one, which sizes
    // its page.
    EXPECT_FLOAT_EQ(innerNav->activeScreen()->width(), 800);
}
