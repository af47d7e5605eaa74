/*
 * Checks the page snapping, flicks and scroll bar thumb of a ScrollContainer. The fixture puts
 * three buttons into a 200 by 100 view, one to a page, so the pages start at 0, 200 and 400, and a
 * tapped button logs its index. Animations and throws need time, so the tests run frames before
 * they read where a movement ended.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SlideShowLayout.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {
class ScrollContainerTest : public uitest::UiTest {
public:
    ScrollContainerTest() {
        sc = stage.addChild(std::make_unique<ScrollContainer>());
        sc->setSize(200, 100);
        sc->setLayout(std::make_shared<SlideShowLayout>());
        sc->setSnapToPages(true);
        for (int i = 0; i < 3; ++i) {
            auto* b = sc->addItem(std::make_unique<Button>());
            b->setDefaultSkin(uitest::box(150, 80));
            b->triggered.add([this, i] { taps.push_back(i); });
        }
        frames();
    }
    ScrollContainer* sc;
    std::vector<int> taps;
};
}  // namespace

TEST_F(ScrollContainerTest, PagesByCodeWithAndWithoutAnimation) {
    EXPECT_EQ(sc->horizontalPageCount(), 3);
    sc->scrollToPageIndex(2, 0, 0);
    EXPECT_EQ(sc->horizontalPageIndex(), 2);
    EXPECT_FLOAT_EQ(sc->horizontalScrollPosition(), 400);
    sc->scrollToPageIndex(3, 0, 0);  // no page after the last
    EXPECT_EQ(sc->horizontalPageIndex(), 2);
    sc->scrollToPageIndex(0, 0, 0.5);
    frames(250);
    EXPECT_GT(sc->horizontalScrollPosition(), 0);
    frames(300);
    EXPECT_EQ(sc->horizontalPageIndex(), 0);
}

TEST_F(ScrollContainerTest, AFlickTurnsOnePageAndTapsNothing) {
    // The finger travels 60 points, less than half a page, so it is the speed that turns the page.
    // The slow drag of 20 points further down has neither speed nor distance and returns.
    drag(150, 50, 90, 50, 4);  // quick, leftwards
    frames(600);
    EXPECT_EQ(sc->horizontalPageIndex(), 1);
    EXPECT_TRUE(taps.empty());
    tap(100, 50);  // the second card, now in view
    EXPECT_EQ(taps, std::vector<int>{1});
    // A slow short drag snaps back to the nearest page.
    drag(100, 50, 80, 50, 20);
    frames(1000);
    EXPECT_EQ(sc->horizontalPageIndex(), 1);
}

TEST_F(ScrollContainerTest, ScrollBarThumbShowsThePosition) {
    auto* v = stage.addChild(std::make_unique<ScrollContainer>());
    v->setSize(100, 100);
    v->setScrollBarThumbFactory([] { return uitest::box(4, 4); });
    v->addItem(uitest::box(100, 400));
    frames();
    DisplayObject* thumb = v->verticalScrollBarThumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(thumb->visible());
    // The view shows 100 of 400 points, so the thumb is a quarter of the 100 point track. That
    // leaves 75 points of travel, all used at the maximum position of 300.
    EXPECT_FLOAT_EQ(thumb->height(), 25);
    v->setVerticalScrollPosition(300);
    EXPECT_FLOAT_EQ(thumb->y(), 75);
    // The content is exactly as wide as the view: the horizontal thumb exists but stays hidden.
    EXPECT_EQ(v->horizontalScrollBarThumb()->visible(), false);
}
