/*
 * Checks where a Callout places its body and arrow around an origin object, when it closes and how
 * it limits its content. The fixture makes the test stage the root for pop-ups and installs a
 * callout factory with skins of known size, so positions can be worked out by hand. Tests open
 * callouts with Callout::show(), let them lay out, and compare bounds in stage coordinates.
 * Closing finishes in deferred work, which the tests run before they look for leftovers.
 */
#include "platform/ui/Callout.h"
#include "platform/ui/Button.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// Counts living Content objects, so a test can prove that a closed callout has destroyed what it
// was given.
int g_contentAlive = 0;
struct Content : Quad {
    Content() : Quad(200, 100) { ++g_contentAlive; }
    ~Content() override { --g_contentAlive; }
};

class CalloutTest : public uitest::UiTest {
public:
    CalloutTest() {
        PopUpManager::instance().setRoot(&stage);
        origin = stage.addChild(uitest::box(20, 20));
        // The factory is shared by all callouts in the process, so the destructor puts a plain one
        // back for later tests.
        Callout::calloutFactory() = [] {
            auto c = std::make_unique<Callout>();
            c->setPadding(10);
            c->setBackgroundSkin(uitest::box(10, 10));
            c->setTopArrowSkin(uitest::box(20, 8));
            c->setBottomArrowSkin(uitest::box(20, 8));
            c->setLeftArrowSkin(uitest::box(8, 20));
            c->setRightArrowSkin(uitest::box(8, 20));
            return c;
        };
    }
    ~CalloutTest() override { Callout::calloutFactory() = [] { return std::make_unique<Callout>(); }; }
    Quad* origin;
};

}  // namespace

TEST_F(CalloutTest, ChoosesTheFirstPreferredSideThatFitsAndAppliesGaps) {
    // Body 220 x 120 (content 200 x 100 and padding 10); arrows 8 deep.
    struct Case {
        const char* what;
        float ox, oy;
        // Sides are tried in this order. An empty list leaves the choice to the callout, which
        // here takes Top and, when that is too tight, Bottom.
        std::vector<CalloutSide> sides;
        // Distance between arrow and origin. At -5 above an origin at y 290 the body starts at 290
        // - 8 + 5 - 120 = 167, which is 5 closer than without a gap.
        float gap;
        // Lines the body up with the origin, but the stage edge wins: centred on an origin at x
        // 770 it would start at 780 - 110 = 670 and end at 890, so on the 800 wide stage it moves
        // to 580.
        HorizontalAlign align;
        CalloutSide side;
        Rect body;  // in stage coordinates
    } cases[] = {
        {"above when it fits", 390, 290, {}, 0, HorizontalAlign::Center, CalloutSide::Top, {290, 290 - 8 - 120, 220, 120}},
        {"below when above is too tight", 390, 50, {}, 0, HorizontalAlign::Center, CalloutSide::Bottom,
         {290, 50 + 20 + 8, 220, 120}},
        {"negative gap overlaps the body", 390, 290, {CalloutSide::Top}, -5, HorizontalAlign::Center, CalloutSide::Top,
         {290, 290 - 8 + 5 - 120, 220, 120}},
        {"left first, but no room: right", 30, 290, {CalloutSide::Left, CalloutSide::Right}, 0, HorizontalAlign::Center,
         CalloutSide::Right, {30 + 20 + 8, 290 + 10 - 60, 220, 120}},
        {"left-aligned on the origin", 390, 290, {CalloutSide::Bottom}, 0, HorizontalAlign::Left, CalloutSide::Bottom,
         {390, 318, 220, 120}},
        {"right-aligned on the origin", 770, 290, {CalloutSide::Bottom}, 0, HorizontalAlign::Right,
         CalloutSide::Bottom, {790 - 220, 318, 220, 120}},
        {"centred, kept inside the stage", 770, 290, {CalloutSide::Bottom}, 0, HorizontalAlign::Center,
         CalloutSide::Bottom, {800 - 220, 318, 220, 120}},
        {"nothing fits: the side with most room", 100, 90, {CalloutSide::Left, CalloutSide::Top}, 0,
         HorizontalAlign::Center, CalloutSide::Top, {0, 90 - 8 - 120, 220, 120}},
    };
    for (const auto& c : cases) {
        origin->setPosition(c.ox, c.oy);
        // The lower stage is never set back, so this case has to stay last. Room is what remains
        // after the callout's own need of 228 across or 128 upwards: left has 100 - 228 = -128 and
        // top 90 - 128 = -38. Top wins, although the plain distance to the left edge is larger.
        if (std::string(c.what) == "nothing fits: the side with most room") stage.setStageSize(800, 200);
        Callout* co = Callout::show(std::make_unique<Content>(), origin, c.sides, false);
        co->setArrowGaps(c.gap);
        co->setHorizontalAlign(c.align);
        // Gap and alignment are set after show(), so this lays the callout out again at once
        // instead of in the next frame.
        co->validate();
        EXPECT_EQ(co->currentSide(), c.side) << c.what;
        auto body = co->backgroundSkin()->stageBounds();
        ASSERT_TRUE(body) << c.what;
        EXPECT_NEAR(body->x, c.body.x, 0.01) << c.what;
        EXPECT_NEAR(body->y, c.body.y, 0.01) << c.what;
        EXPECT_NEAR(body->width, c.body.width, 0.01) << c.what;
        // The arrow points at the origin's centre.
        auto arrow = co->currentArrow()->stageBounds();
        ASSERT_TRUE(arrow) << c.what;
        // The origin is 20 wide and high, so its centre is 10 in. The arrow must stay there even
        // when the body was pushed back from the stage edge.
        if (c.side == CalloutSide::Top || c.side == CalloutSide::Bottom)
            EXPECT_NEAR(arrow->x + arrow->width / 2, c.ox + 10, 0.01) << c.what;
        else
            EXPECT_NEAR(arrow->y + arrow->height / 2, c.oy + 10, 0.01) << c.what;
        co->close();
        // Finishes the close, so the next case does not start with the old callout still on the
        // stage.
        runtime.runDeferred();
    }
}

TEST_F(CalloutTest, FollowsItsOriginAndKeepsOutsideTouchesUnlessAsked) {
    auto* under = stage.addChild(std::make_unique<Button>());
    under->setDefaultSkin(uitest::box(100, 100));
    int underTaps = 0;
    under->triggered.add([&] { ++underTaps; });
    origin->setPosition(390, 290);
    stage.setChildIndex(origin, stage.numChildren() - 1);

    // Modal, over an overlay that lets touches through.
    Callout* co = Callout::show(std::make_unique<Content>(), origin, {CalloutSide::Top}, true, {}, [] {
        auto q = uitest::box(1, 1, 0x000000);
        q->setAlpha(0.5f);
        // Lets the tap at (50, 50) reach the button underneath even though the callout is modal.
        q->setTouchable(false);
        return std::unique_ptr<DisplayObject>(std::move(q));
    });
    int closes = 0;
    co->closed.add([&] { ++closes; });
    tap(50, 50);
    EXPECT_EQ(underTaps, 1);
    EXPECT_TRUE(co->isOpen());

    // Nobody tells the callout about the move; it has to notice in the next frame and go to 400 -
    // 8 - 120 = 272.
    origin->setPosition(390, 400);
    frames();
    EXPECT_NEAR(co->backgroundSkin()->stageBounds()->y, 400 - 8 - 120, 0.01);

    co->setCloseOnTouchBeganOutside(true);
    tap(300, 350);  // on the body: stays
    EXPECT_TRUE(co->isOpen());
    // Well clear of the body, which spans x 290 to 510. The close is counted on the press, before
    // the release.
    press(700, 50);
    EXPECT_EQ(closes, 1);
    release(700, 50);
    runtime.runDeferred();
    EXPECT_EQ(g_contentAlive, 0);
    EXPECT_EQ(PopUpManager::instance().popUpCount(), 0);
    auto* layer = static_cast<DisplayObjectContainer*>(stage.getChildByName("popUpLayer"));
    EXPECT_EQ(layer->numChildren(), 0);  // overlay gone too
}

TEST_F(CalloutTest, MaximumWidthLimitsTheContent) {
    struct Wide : Component {
        // Would like 600 but heeds the maximum it is given. The callout's limit of 400 less 20 of
        // padding on each side leaves 360.
        void draw() override { saveMeasurements(std::min(600.0f, maxWidth()), 40); }
    };
    Callout::calloutFactory() = [] {
        auto c = std::make_unique<Callout>();
        c->setPadding(Padding{5, 20, 5, 20});
        c->setMaxWidth(400);
        return c;
    };
    origin->setPosition(390, 290);
    Callout* co = Callout::show(std::make_unique<Wide>(), origin);
    EXPECT_FLOAT_EQ(co->width(), 400);
    EXPECT_FLOAT_EQ(co->content()->width(), 360);
}
