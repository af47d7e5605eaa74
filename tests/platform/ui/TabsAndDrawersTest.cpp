/*
 * Checks a TabNavigator, which builds the view of a tab whenever it is shown, and a Drawers
 * container, which slides a side panel in over an overlay. Tab counts its instances and notes
 * whether its property was set by the time it initialised. The drawer test puts a tappable button
 * underneath and switches the container's touchability from its completion events, so the button's
 * tap count shows who received a touch in each state.
 */
#include "platform/ui/Drawers.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TabNavigator.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

class Tab : public LayoutGroup {
public:
    bool invitationMode = false;
    bool modeAtInit = false;
    static inline int made = 0;
    Tab() {
        ++made;
        setBackgroundSkin(uitest::box(10, 10));
    }

protected:
    // Keeps the flag as it stands at initialisation, so a property applied later would show up as
    // false.
    void initialize() override { modeAtInit = invitationMode; }
};

class TabsAndDrawersTest : public uitest::UiTest {};

}  // namespace

TEST_F(TabsAndDrawersTest, TabViewsGetPropertiesBeforeInitAndAreMadeAnewWhenShown) {
    // The counter is static and outlives a test, so it must be cleared before the navigator builds
    // its first view.
    Tab::made = 0;
    auto* nav = stage.addChild(std::make_unique<TabNavigator>());
    nav->setSize(400, 300);
    TabBar::TabFactory tabs = [] {
        auto b = std::make_unique<Button>();
        b->setDefaultSkin(uitest::box(10, 40));
        return b;
    };
    nav->tabBar()->setTabFactory(tabs);
    for (const char* id : {"MyFriendsList", "OnlinePlayerList"}) {
        TabNavigatorItem item;
        item.label = id;
        item.factory = [] { return std::make_unique<Tab>(); };
        item.properties["invitationMode"] = [](DisplayObject& v) { static_cast<Tab&>(v).invitationMode = true; };
        nav->addTab(id, std::move(item));
    }
    frames();
    EXPECT_EQ(nav->activeTabID(), "MyFriendsList");
    EXPECT_TRUE(static_cast<Tab*>(nav->activeView())->modeAtInit);
    // Two tabs share the 400 points of the bar, so the second covers 200 to 400 and the taps at x
    // = 300 hit it. The view begins below the tabs, which are 40 high.
    EXPECT_FLOAT_EQ(nav->tabBar()->tabAt(1)->width(), 200);  // the bar's width shared
    EXPECT_FLOAT_EQ(nav->activeView()->y(), 40);

    tap(300, 20);  // the second tab
    EXPECT_EQ(nav->activeTabID(), "OnlinePlayerList");
    tap(300, 20);  // tapping the shown tab keeps it
    EXPECT_EQ(nav->selectedIndex(), 1);
    nav->setSelectedIndex(0);
    // One view for the first tab, one for the second and a new one on the return to the first. The
    // repeated tap on the shown tab built none.
    EXPECT_EQ(Tab::made, 3);
    EXPECT_TRUE(nav->tabBar()->tabAt(0)->isSelected());
    EXPECT_FALSE(nav->tabBar()->tabAt(1)->isSelected());
}

TEST_F(TabsAndDrawersTest, RightDrawerSlidesInOverAnOverlayAndReportsItsMovements) {
    auto* table = stage.addChild(std::make_unique<Button>());
    table->setDefaultSkin(uitest::box(800, 600));
    int tableTaps = 0;
    table->triggered.add([&] { ++tableTaps; });

    auto* d = stage.addChild(std::make_unique<Drawers>());
    d->setSize(800, 600);
    d->setContent(std::make_unique<Sprite>());
    auto menu = std::make_unique<LayoutGroup>();
    menu->setBackgroundSkin(uitest::box(200, 10));
    d->setRightDrawer(std::move(menu));
    d->setOverlay(0x000000, 0.4f);
    // The table's rule: the container takes touches only while open.
    d->setTouchable(false);
    int opened = 0, closed = 0;
    d->openComplete.add([&] {
        ++opened;
        // Touches are let in when the drawer has arrived and not when it starts, and shut out
        // again after the closing movement. In between, the overlay can catch the tap that closes
        // the drawer.
        d->setTouchable(true);
    });
    d->closeComplete.add([&] {
        ++closed;
        d->setTouchable(false);
    });
    frames();
    tap(790, 300);  // closed: the table gets it, even at the right edge
    EXPECT_EQ(tableTaps, 1);

    d->toggleRightDrawer(0.5);
    // Half of the 500 ms: the 200 point drawer is on its way from 800, just outside the right
    // edge, to 600. The event comes at the end of the way, so opened is still 0.
    frames(250);
    EXPECT_GT(d->rightDrawer()->x(), 600);
    EXPECT_LT(d->rightDrawer()->x(), 800);
    EXPECT_EQ(opened, 0);
    frames(300);
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(d->rightDrawer()->x(), 600);
    EXPECT_FLOAT_EQ(d->overlay()->alpha(), 0.4f);

    // x = 100 is left of the drawer, which covers 600 to 800, so the overlay receives the touch.
    tap(100, 100);  // on the overlay: closes, the table sees nothing
    EXPECT_EQ(tableTaps, 1);
    frames(300);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d->touchable());
}
