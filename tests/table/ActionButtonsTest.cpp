// The table's action bar on a 1280 x 720 stage with the committed art, on
// the manual clock: icons, taps, the slides and their take-overs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/gl/Snapshot.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "platform/anim/Juggler.h"
#include "table/ActionButtons.h"

namespace okey::test {
namespace {

constexpr float W = 1280, H = 720;
constexpr float R = W / 1920;  // STAGE_WIDTH_RATIO of this stage

using Button = plat::DisplayRef<ExtButton> ActionButtons::*;

struct ButtonCase {
    const char* name;
    Button button;
    plat::Signal<> ActionButtons::*signal;
    const char* trTexture;
    const char* enTexture;
    float iconWidth;  // design units
    bool leftEdge;
};

const std::array<ButtonCase, 6> BUTTONS{{
    {"serialAlign", &ActionButtons::serialAlignButton, &ActionButtons::alignSerial, "btn_serial_align",
     "btn_serial_align_en", 250, true},
    {"doubleAlign", &ActionButtons::doubleAlignButton, &ActionButtons::alignDouble, "btn_double_align",
     "btn_double_align_en", 250, true},
    {"serialOpen", &ActionButtons::serialOpenButton, &ActionButtons::openSerial, "btn_serial_open",
     "btn_serial_open_en", 250, false},
    {"doubleOpen", &ActionButtons::doubleOpenButton, &ActionButtons::openDouble, "btn_double_open",
     "btn_double_open_en", 250, false},
    {"back", &ActionButtons::backActionButton, &ActionButtons::redo, "btn_back_action", "btn_back_action_en", 150,
     false},
    {"harvest", &ActionButtons::harvestActionButton, &ActionButtons::harvest, "btn_handle_action",
     "btn_handle_action_en", 175, false},
}};

class ActionButtonsTest : public ::testing::Test {
protected:
    ActionButtonsTest() {
        StaticPool::initMetrics(W, H, "Linux");
        ShellServices::setAssets(&art());
        LanguageSelector::selectLanguage("tr");
    }
    ~ActionButtonsTest() override {
        stage.removeChildren();
        ShellServices::setAssets(nullptr);
        LanguageSelector::selectLanguage("");
    }

    // The committed atlases, loaded once for the whole run on a loop of their own.
    static plat::AssetManager& art() {
        static plat::AssetManager* store = [] {
            plat::ManualClock c;
            plat::Runtime r{c};
            auto* s = new plat::AssetManager();
            s->enqueue(plat::appAssetFolder() / "atlases");
            s->loadQueue();
            for (int i = 0; i < 1000 && s->progress() < 1; ++i) r.advance(16);
            return s;
        }();
        return *store;
    }

    ActionButtons& makeBar() {
        auto bar = std::make_unique<ActionButtons>();
        bar->setSize(W, H);
        ActionButtons* raw = stage.addChild(std::move(bar));
        raw->validate();
        return *raw;
    }

    void tap(const ExtButton& button) {
        auto b = button.stageBounds();
        ASSERT_TRUE(b);
        const float x = b->x + b->width / 2, y = b->y + b->height / 2;
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }

    // Whether any of the button lies on the stage.
    static bool inView(ActionButtons& bar, const ExtButton& button) {
        bar.validate();
        auto b = button.stageBounds();
        return b && b->x + b->width > 0.01f && b->x < W - 0.01f;
    }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{W, H, 0x1E5A32};
};

TEST_F(ActionButtonsTest, IconsFollowTheLanguageAndKeepTheirProportions) {
    for (const char* lang : {"tr", "en"}) {
        LanguageSelector::selectLanguage(lang);
        ActionButtons& bar = makeBar();
        for (const auto& c : BUTTONS) {
            SCOPED_TRACE(std::string(lang) + " " + c.name);
            ExtButton* button = (bar.*c.button).get();
            ASSERT_NE(button, nullptr);
            const std::string texture = std::string(lang) == "tr" ? c.trTexture : c.enTexture;
            EXPECT_EQ(button->name(), texture);
            auto* icon = button->defaultIcon();
            ASSERT_NE(icon, nullptr) << "no icon";
            auto source = art().getTexture(texture);
            ASSERT_NE(source, nullptr);
            EXPECT_NEAR(icon->width(), c.iconWidth * R, 0.01);
            EXPECT_NEAR(icon->height() / icon->width(), source->height() / source->width(), 0.001);
        }
        stage.removeChildren();
    }
}

TEST_F(ActionButtonsTest, StartsOutOfViewAndEachTapFiresOnlyItsOwnSignal) {
    ActionButtons& bar = makeBar();
    for (const auto& c : BUTTONS) EXPECT_FALSE(inView(bar, *(bar.*c.button).get())) << c.name;

    bar.showAlignButtons();
    bar.showOpenButtons();
    bar.showBackButtons();
    bar.showHarvestButtons();
    runtime.advance(800);

    std::array<int, 6> fired{};
    for (std::size_t i = 0; i < BUTTONS.size(); ++i) (bar.*BUTTONS[i].signal).add([&fired, i] { ++fired[i]; });
    for (std::size_t i = 0; i < BUTTONS.size(); ++i) {
        const auto& c = BUTTONS[i];
        SCOPED_TRACE(c.name);
        ExtButton& button = *(bar.*c.button).get();
        ASSERT_TRUE(inView(bar, button));
        auto b = button.stageBounds();
        // Flush with its own edge.
        EXPECT_NEAR(c.leftEdge ? b->x : b->x + b->width, c.leftEdge ? 0 : W, 0.01);
        tap(button);
        std::array<int, 6> expected{};
        for (std::size_t j = 0; j <= i; ++j) expected[j] = 1;
        EXPECT_EQ(fired, expected);
    }

    // The bar lies over the whole table: touches between its buttons go through.
    auto* hit = stage.hitTestStage({W / 2, H / 2});
    EXPECT_TRUE(hit == nullptr || hit == &stage);

    // With no listener a tap does nothing at all.
    for (const auto& c : BUTTONS) (bar.*c.signal).removeAll();
    tap(*bar.harvestActionButton.get());
}

struct SlideCase {
    const char* name;
    void (ActionButtons::*call)();
    Button button;
    float from;    // design units, where the button is when called
    float to;
    double delay;  // seconds after the call before it moves
};

// Where the button is on its edge, in design units.
float offsetOf(const ActionButtons& bar, Button button) { return bar.edgeOffset(*(bar.*button).get()) / R; }

void placeAt(ActionButtons& bar, Button button, float designUnits) {
    auto& d = bar.placement(*(bar.*button).get());
    if (std::isnan(d.left())) d.setRight(designUnits * R);
    else d.setLeft(designUnits * R);
}

TEST_F(ActionButtonsTest, EachOperationSlidesItsButtonsOverHalfASecondAfterTheirDelays) {
    using B = ActionButtons;
    const SlideCase cases[] = {
        {"showAlign serial", &B::showAlignButtons, &B::serialAlignButton, -250, 0, 0},
        {"showAlign double", &B::showAlignButtons, &B::doubleAlignButton, -250, 0, 0.25},
        {"showOpen serial", &B::showOpenButtons, &B::serialOpenButton, -250, 0, 0},
        {"showOpen double", &B::showOpenButtons, &B::doubleOpenButton, -250, 0, 0.25},
        {"hideOpen serial", &B::hideOpenButtons, &B::serialOpenButton, 0, -250, 0},
        {"hideOpen double", &B::hideOpenButtons, &B::doubleOpenButton, 0, -250, 0.25},
        {"hideOpen back", &B::hideOpenButtons, &B::backActionButton, 0, -250, 0.5},
        {"hideOpen harvest", &B::hideOpenButtons, &B::harvestActionButton, 0, -250, 0.5},
        {"showBack", &B::showBackButtons, &B::backActionButton, -173, 0, 0},
        {"hideBack", &B::hideBackButtons, &B::backActionButton, 0, -173, 0},
        {"showHarvest", &B::showHarvestButtons, &B::harvestActionButton, -175, 0, 0},
        // Out by its whole width of 175: 173 would leave a sliver in view.
        {"hideHarvest", &B::hideHarvestButtons, &B::harvestActionButton, 0, -175, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionButtons& bar = makeBar();
        placeAt(bar, c.button, c.from);
        const int64_t start = clock.nowMs();
        auto until = [&](double seconds) { runtime.advance(start + int64_t(seconds * 1000) - clock.nowMs()); };
        (bar.*c.call)();
        if (c.delay > 0) {
            until(c.delay - 0.02);
            EXPECT_FLOAT_EQ(offsetOf(bar, c.button), c.from) << "moved before its delay";
        }
        until(c.delay + 0.25);  // linear: about half way, within a frame
        EXPECT_NEAR(offsetOf(bar, c.button), (c.from + c.to) / 2, std::fabs(c.to - c.from) * 0.05);
        until(c.delay + 0.5 + 0.02);
        EXPECT_FLOAT_EQ(offsetOf(bar, c.button), c.to);
        EXPECT_EQ(inView(bar, *(bar.*c.button).get()), c.to == 0);
        stage.removeChildren();
    }
}

// A badge holding an edge: shown buttons stand in from it, hidden ones stay
// beyond the edge, and a shown button follows a new inset at once.
TEST_F(ActionButtonsTest, InsetsMoveTheShownPlaceAndNotTheHiddenOne) {
    ActionButtons& bar = makeBar();
    auto fromEdge = [&bar](Button b) {
        const auto& d = bar.placement(*(bar.*b).get());
        return (std::isnan(d.left()) ? d.right() : d.left()) / R;
    };
    bar.setEdgeInsets(40 * R, 60 * R);
    bar.showAlignButtons();
    bar.showBackButtons();
    runtime.advance(1000);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::serialAlignButton), 40);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::doubleAlignButton), 40);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::backActionButton), 60);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::backActionButton), 0);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::serialOpenButton), -250);
    EXPECT_LT(offsetOf(bar, &ActionButtons::serialOpenButton), -250);

    bar.setEdgeInsets(30 * R, 70 * R);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::serialAlignButton), 30);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::backActionButton), 70);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::serialAlignButton), 0);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::serialOpenButton), -250);

    bar.hideBackButtons();
    runtime.advance(600);
    EXPECT_FLOAT_EQ(fromEdge(&ActionButtons::backActionButton), -173);
    EXPECT_FALSE(inView(bar, *bar.backActionButton.get()));
}

TEST_F(ActionButtonsTest, TheLaterCallDecidesWhereAButtonEnds) {
    ActionButtons& bar = makeBar();

    // A turn end right after an undo became possible: back goes out by 250.
    bar.showBackButtons();
    bar.hideOpenButtons();
    runtime.advance(1100);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::backActionButton), -250);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::harvestActionButton), -250);

    // The lay-off check after that turn end pulls it in to its own hiding place.
    bar.hideHarvestButtons();
    runtime.advance(600);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::harvestActionButton), -175);

    // A show called while a turn end's delayed hide still waits: the show wins.
    bar.showBackButtons();
    runtime.advance(600);
    bar.hideOpenButtons();
    runtime.advance(100);
    bar.showBackButtons();
    runtime.advance(1500);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::backActionButton), 0);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::harvestActionButton), -250);

    // A hide in the middle of a show takes the offset over from where it is.
    bar.showOpenButtons();
    runtime.advance(250);
    const float midway = offsetOf(bar, &ActionButtons::serialOpenButton);
    EXPECT_GT(midway, -200);
    EXPECT_LT(midway, -50);
    bar.hideOpenButtons();
    float nearest = midway;
    for (int i = 0; i < 40; ++i) {
        runtime.advance(16);
        nearest = std::max(nearest, offsetOf(bar, &ActionButtons::serialOpenButton));
    }
    EXPECT_LT(nearest, midway + 5) << "the earlier show kept pulling it in";
    runtime.advance(300);  // the double button's hide started 0.25 s after the call
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::serialOpenButton), -250);
    EXPECT_FLOAT_EQ(offsetOf(bar, &ActionButtons::doubleOpenButton), -250);
}

TEST_F(ActionButtonsTest, DisableAllStopsTouchesUntilAButtonIsMadeTouchableAgain) {
    ActionButtons& bar = makeBar();
    bar.showOpenButtons();
    bar.showBackButtons();
    runtime.advance(800);
    int opened = 0, undone = 0;
    bar.openSerial.add([&] { ++opened; });
    bar.redo.add([&] { ++undone; });

    bar.disableAll();
    tap(*bar.serialOpenButton.get());
    tap(*bar.backActionButton.get());
    EXPECT_EQ(opened + undone, 0);
    for (const auto& c : BUTTONS) EXPECT_FALSE((bar.*c.button)->touchable()) << c.name;

    bar.backActionButton->setTouchable(true);
    tap(*bar.serialOpenButton.get());
    tap(*bar.backActionButton.get());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(undone, 1);
}

TEST_F(ActionButtonsTest, ABarReleasedWhileItsSlidesRunOrWaitIsLeftAlone) {
    ActionButtons& bar = makeBar();
    bar.showAlignButtons();
    bar.hideOpenButtons();  // back and lay-off slides still waiting
    runtime.advance(100);
    plat::DisplayRef<ActionButtons> held(&bar);
    ASSERT_GT(plat::Juggler::main().size(), 0u) << "slides run or wait";
    stage.removeChildren();
    EXPECT_FALSE(held) << "the bar is released";
    runtime.advance(1000);  // nothing may touch the released bar
    // Its slides ended with it, none left running or waiting.
    EXPECT_EQ(plat::Juggler::main().size(), 0u);
}

TEST_F(ActionButtonsTest, SnapshotOfTheBarInView) {
    ActionButtons& bar = makeBar();
    bar.showAlignButtons();
    bar.showOpenButtons();
    bar.showBackButtons();
    bar.showHarvestButtons();
    runtime.advance(800);
    bar.validate();
    if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no GL context";
    ASSERT_TRUE(plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/table-action-bar-snapshot.png"));
    auto pixels = plat::gl::renderToPixels(stage);
    ASSERT_TRUE(pixels);
    // Each button draws its picture: not the table's plain green over its middle.
    for (const auto& c : BUTTONS) {
        auto b = (bar.*c.button)->stageBounds();
        auto px = pixels->at(int(b->x + b->width / 2), int(b->y + b->height / 2));
        EXPECT_FALSE(px[0] == 0x1E && px[1] == 0x5A && px[2] == 0x32) << c.name;
    }
}

}  // namespace
}  // namespace okey::test
