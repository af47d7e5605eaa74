/*
 * Puts boxes of known size into layout groups, lets frames run and compares where each box ends up
 * with positions worked out by hand. Layout is put off until a frame, so the tests change settings
 * first, then run frames, then read bounds. Most cases differ in padding, gap and alignment; one
 * counts the layout passes to show that many changes cost a single one.
 */
#include <cmath>

#include "platform/anim/Juggler.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/SlideShowLayout.h"
#include "platform/ui/TiledRowsLayout.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;
using uitest::box;

namespace {

class LayoutTest : public uitest::UiTest {
protected:
    // The stage belongs to the base class and is therefore ready when this initializer runs. The
    // stage owns the group; the pointer only refers to it.
    LayoutGroup* group = stage.addChild(std::make_unique<LayoutGroup>());
    std::vector<DisplayObject*> items;

    // Keeps the items in the order they were added, which is the order the expected rectangles are
    // listed in.
    void addItems(std::initializer_list<std::pair<float, float>> sizes) {
        for (auto [w, h] : sizes) items.push_back(group->addChild(box(w, h)));
    }
    Rect at(int i) const { return items[static_cast<std::size_t>(i)]->bounds(); }
};

struct Expect {
    float x, y, w, h;
};

// The ASSERT on the count leaves only this helper, not the calling test, but it does stop the loop
// from reading past the shorter list.
void expectRects(const std::vector<DisplayObject*>& items, const std::vector<Expect>& want, const char* what) {
    ASSERT_EQ(items.size(), want.size()) << what;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Rect r = items[i]->bounds();
        EXPECT_NEAR(r.x, want[i].x, 0.01) << what << " item " << i;
        EXPECT_NEAR(r.y, want[i].y, 0.01) << what << " item " << i;
        EXPECT_NEAR(r.width, want[i].w, 0.01) << what << " item " << i;
        EXPECT_NEAR(r.height, want[i].h, 0.01) << what << " item " << i;
    }
}

}  // namespace

TEST_F(LayoutTest, LinearLayoutsPlaceByPaddingGapAndAlignment) {
    // Measured, the vertical group is 8 + 70 + 6 = 84 wide and 5 + 20 + 4 + 40 + 4 + 10 + 7 = 90
    // high. Centred in 200, the inner width is 186, so the first item starts at 8 + (186 - 50) / 2
    // = 76. At the bottom of 300, the 78 of content end at 293 and so start at 215.
    struct Case {
        const char* what;
        bool vertical;
        HorizontalAlign h;
        VerticalAlign v;
        float groupW, groupH;  // NaN: measured
        std::vector<Expect> want;
        float measuredW, measuredH;
    } cases[] = {
        // padding top 5, right 6, bottom 7, left 8; gap 4; items 50x20, 30x40, 70x10
        {"vertical, top left, measured", true, HorizontalAlign::Left, VerticalAlign::Top, NaN, NaN,
         {{8, 5, 50, 20}, {8, 29, 30, 40}, {8, 73, 70, 10}}, 84, 90},
        {"vertical, centred across a wider group", true, HorizontalAlign::Center, VerticalAlign::Top, 200, NaN,
         {{8 + 68, 5, 50, 20}, {8 + 78, 29, 30, 40}, {8 + 58, 73, 70, 10}}, 200, 90},
        {"vertical, right and bottom in a larger group", true, HorizontalAlign::Right, VerticalAlign::Bottom, 200, 300,
         {{144, 215, 50, 20}, {164, 239, 30, 40}, {124, 283, 70, 10}}, 200, 300},
        {"vertical, justified to the inner width", true, HorizontalAlign::Justify, VerticalAlign::Middle, 100, 190,
         {{8, 55, 86, 20}, {8, 79, 86, 40}, {8, 123, 86, 10}}, 100, 190},
        {"horizontal, middle, measured", false, HorizontalAlign::Left, VerticalAlign::Middle, NaN, NaN,
         {{8, 15, 50, 20}, {62, 5, 30, 40}, {96, 20, 70, 10}}, 172, 52},
        {"horizontal, centred along a wider group", false, HorizontalAlign::Center, VerticalAlign::Top, 300, NaN,
         {{72, 5, 50, 20}, {126, 5, 30, 40}, {160, 5, 70, 10}}, 300, 52},
    };
    for (const auto& c : cases) {
        auto* g = stage.addChild(std::make_unique<LayoutGroup>());
        std::shared_ptr<LinearLayout> l;
        if (c.vertical) l = std::make_shared<VerticalLayout>();
        else l = std::make_shared<HorizontalLayout>();
        l->setPadding(Padding{5, 6, 7, 8});
        l->setGap(4);
        l->setHorizontalAlign(c.h);
        l->setVerticalAlign(c.v);
        g->setLayout(l);
        // A NaN side stays unset, and the group then takes its size from its content and padding.
        g->setSize(c.groupW, c.groupH);
        std::vector<DisplayObject*> its = {g->addChild(box(50, 20)), g->addChild(box(30, 40)), g->addChild(box(70, 10))};
        frames();
        expectRects(its, c.want, c.what);
        EXPECT_NEAR(g->width(), c.measuredW, 0.01) << c.what;
        EXPECT_NEAR(g->height(), c.measuredH, 0.01) << c.what;
        stage.removeChild(g);
    }
}

TEST_F(LayoutTest, PercentHeightsShareWhatFixedItemsLeave) {
    auto l = std::make_shared<VerticalLayout>();
    l->setGap(10);
    group->setLayout(l);
    group->setSize(100, 230);
    addItems({{10, 30}, {10, 10}, {10, 10}});
    // Percentages are taken of what is left after fixed items and gaps, not of the whole group.
    // Both items can share this object because they want the same thing.
    auto half = std::make_shared<PercentLayoutData>();
    half->setPercentHeight(50);
    setLayoutData(*items[1], half);
    setLayoutData(*items[2], half);
    frames();
    // 230 - 30 - 2 gaps = 180, half each.
    expectRects(items, {{0, 0, 10, 30}, {0, 40, 10, 90}, {0, 140, 10, 90}}, "percent");
}

TEST_F(LayoutTest, AnchorsHoldOffsetsFromTheEdges) {
    struct Case {
        const char* what;
        float top, right, bottom, left;
        float pctW;
        Expect want;
    } cases[] = {
        {"top left", 10, NaN, NaN, 20, NaN, {20 + 3, 10 + 2, 40, 30}},
        {"bottom right", NaN, 5, 15, NaN, NaN, {400 - 5 - 40 - 3, 300 - 15 - 30 - 2, 40, 30}},
        {"left and right stretch", 0, 30, NaN, 10, NaN, {13, 2, 400 - 40 - 6, 30}},
        {"percent width and bottom", NaN, NaN, 0, 0, 50, {3, 300 - 30 - 2, (400 - 6) / 2, 30}},
    };
    // The inner edges are 3 from the left and right, 2 from the top and 4 from the bottom. With
    // the group 302 high, the lower edge is at 298: an item 30 high and 15 above it starts at 253.
    // An item with neither top nor bottom set stays at the upper edge.
    auto layout = std::make_shared<AnchorLayout>();
    layout->setPadding(Padding{2, 3, 4, 3});  // moves every edge inwards
    group->setLayout(layout);
    group->setSize(400, 300 + 2);
    for (const auto& c : cases) {
        auto* item = group->addChild(box(40, 30));
        auto d = std::make_shared<AnchorLayoutData>(c.top, c.right, c.bottom, c.left);
        // Taken of the inner width: 50 percent of 394 is 197.
        d->setPercentWidth(c.pctW);
        setLayoutData(*item, d);
        frames();
        expectRects({item}, {c.want}, c.what);
        // Leaves the group empty, so the next case is laid out on its own.
        group->removeChild(item);
    }
}

TEST_F(LayoutTest, TweenedAnchorRelaysOutOncePerFrame) {
    // Counts the passes and leaves the work to the real layout, so the positions can be checked as
    // well.
    struct Counting : AnchorLayout {
        int passes = 0;
        LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& b) override {
            ++passes;
            return AnchorLayout::layout(items, b);
        }
    };
    auto layout = std::make_shared<Counting>();
    group->setLayout(layout);
    group->setSize(500, 100);
    auto* item = group->addChild(box(50, 50));
    auto d = std::make_shared<AnchorLayoutData>(0, NaN, NaN, 0);
    setLayoutData(*item, d);
    frames();
    // The first layout has just run and is not part of the count.
    layout->passes = 0;

    // Many setters between two frames: one layout.
    d->setLeft(5);
    d->setLeft(7);
    d->setTop(3);
    // The setters only ask for a new layout; the next frame does it, with the last values set.
    EXPECT_EQ(layout->passes, 0);
    frames(16);
    EXPECT_EQ(layout->passes, 1);
    EXPECT_FLOAT_EQ(item->x(), 7);

    // A tween of the offset moves the item every frame and ends in place.
    Juggler::main().tween(0.5)->target(d.get(), d->lifeLink()).animate(
        "left", [&] { return d->left(); }, [&](float v) { d->setLeft(v); }, 207);
    frames(250);
    EXPECT_GT(item->x(), 7);
    EXPECT_LT(item->x(), 207);
    int passesHalfway = layout->passes;
    // 250 / 16 is 15 in whole numbers, so the limit is 17. It covers the one pass counted before
    // the tween and one for rounding.
    EXPECT_LE(passesHalfway, 250 / 16 + 2);
    // 250 and 300 ms together go past the tween's 500.
    frames(300);
    EXPECT_FLOAT_EQ(item->x(), 207);
}

TEST_F(LayoutTest, TiledRowsFillRowsByTheLargestTile) {
    // The tile takes the largest width, 40, and the largest height, 30, though no need exists for
    // one item to have both. Columns then start at 5, 55 and 105, rows at 5 and 45, and smaller
    // items stay in the top left of their tile.
    auto l = std::make_shared<TiledRowsLayout>();
    l->setGap(10);
    l->setPadding(5);
    l->setHorizontalAlign(HorizontalAlign::Left);
    l->setTileHorizontalAlign(HorizontalAlign::Left);
    l->setTileVerticalAlign(VerticalAlign::Top);
    group->setLayout(l);
    // That makes 170. Four columns would need 4 x 40 + 3 x 10 + 10 = 200. The 20 to spare stays at
    // the right because the rows are aligned left.
    group->setExplicitWidth(5 + 3 * 40 + 2 * 10 + 5 + 20);  // room for three columns, not four
    addItems({{40, 20}, {30, 30}, {20, 20}, {10, 10}, {40, 30}});
    frames();
    expectRects(items,
                {{5, 5, 40, 20}, {55, 5, 30, 30}, {105, 5, 20, 20}, {5, 45, 10, 10}, {55, 45, 40, 30}},
                "three columns of 40 x 30 tiles");
    EXPECT_FLOAT_EQ(group->height(), 5 + 30 + 10 + 30 + 5);
}

TEST_F(LayoutTest, SlideShowPutsOneItemPerPage) {
    auto l = std::make_shared<SlideShowLayout>();
    group->setLayout(l);
    group->setSize(200, 100);
    addItems({{100, 50}, {50, 100}});
    frames();
    // A page is as large as the group. The second starts at 200, and its item of 50 is centred at
    // 200 + (200 - 50) / 2 = 275.
    expectRects(items, {{50, 25, 100, 50}, {275, 0, 50, 100}}, "pages side by side, items centred");
}

TEST_F(LayoutTest, BackgroundSkinFillsTheGroup) {
    auto l = std::make_shared<VerticalLayout>();
    l->setPadding(10);
    group->setLayout(l);
    auto* skin = static_cast<Quad*>(nullptr);
    group->setBackgroundSkin(box(1, 1));
    // The group took over the box, so the pointer is read back from it.
    skin = static_cast<Quad*>(group->backgroundSkin());
    addItems({{60, 40}});
    frames();
    // The skin covers the padding too: 10 + 60 + 10 across and 10 + 40 + 10 down. The item still
    // sits at 10, 10, where a skin laid out as an item would have pushed it down.
    EXPECT_FLOAT_EQ(skin->width(), 80);
    EXPECT_FLOAT_EQ(skin->height(), 60);
    expectRects(items, {{10, 10, 60, 40}}, "skin is no layout item");
}
