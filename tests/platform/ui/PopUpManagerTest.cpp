/*
 * Checks how the shared PopUpManager places pop-ups, keeps touches from what lies beneath and lets
 * pop-ups go again. A stage-wide Button plays the screen below, and its tap count tells whether a
 * touch got past an overlay. Panel counts disposals and, in a counter outside itself,
 * destructions, because the two come at different times: disposal during the removal, release with
 * later deferred work. A modal pop-up takes two children of the layer, first its overlay and then
 * itself, and the index checks rest on that order.
 */
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PopUpManager.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

class Panel : public LayoutGroup {
public:
    // The counter lives outside the panel because it is raised in the destructor and read when the
    // panel is gone. Null means that nobody counts.
    explicit Panel(int* released = nullptr) : released_(released) {
        setBackgroundSkin(uitest::box(200, 100));
        button = addChild(std::make_unique<Button>());
        button->setDefaultSkin(uitest::box(50, 50));
    }
    ~Panel() override {
        if (released_) ++*released_;
    }
    Button* button;
    int disposed = 0;

protected:
    void onDispose() override { ++disposed; }

private:
    int* released_;
};

class PopUpManagerTest : public uitest::UiTest {
public:
    PopUpManagerTest() {
        screen = stage.addChild(std::make_unique<Button>());
        screen->setDefaultSkin(uitest::box(800, 600));
        screen->triggered.add([this] { ++screenTaps; });
        // The manager is one instance for all tests, so each fixture must point it at its own
        // stage before adding pop-ups.
        pm().setRoot(&stage);
        frames();
    }
    static PopUpManager& pm() { return PopUpManager::instance(); }
    Button* screen;
    int screenTaps = 0;
};

}  // namespace

TEST_F(PopUpManagerTest, ModalPopUpIsCentredOverAnOverlayThatTakesTheTouches) {
    auto* p = pm().addPopUp(std::make_unique<Panel>());
    p->setName("confirm");
    // Centred on the 800 by 600 stage: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_FLOAT_EQ(p->x(), 300);
    EXPECT_FLOAT_EQ(p->y(), 250);
    EXPECT_EQ(pm().getPopUpByName("confirm"), p);
    EXPECT_TRUE(pm().isPopUp(p));
    EXPECT_TRUE(pm().isTopLevelPopUp(p));
    tap(10, 10);
    EXPECT_EQ(screenTaps, 0);

    // A non-modal one lets touches beside it through.
    pm().removePopUp(p);
    runtime.runDeferred();
    pm().addPopUp(std::make_unique<Panel>(), false);
    tap(10, 10);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(PopUpManagerTest, OverlayFactoriesGiveColourAndAlpha) {
    pm().addPopUp(std::make_unique<Panel>(), true, true, PopUpManager::colorOverlay(0x000000, 0.0f));
    auto* layer = static_cast<DisplayObjectContainer*>(stage.getChildByName("popUpLayer"));
    ASSERT_NE(layer, nullptr);
    auto* overlay = dynamic_cast<Quad*>(layer->getChildAt(0));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(overlay->width(), 800);
    EXPECT_FLOAT_EQ(overlay->height(), 600);
    tap(10, 10);  // transparent, still modal
    EXPECT_EQ(screenTaps, 0);

    pm().addPopUp(std::make_unique<Panel>());
    // The layer now holds overlay, panel, overlay, panel, so index 2 is the second overlay, the
    // one made without a factory of its own.
    auto* standard = dynamic_cast<Quad*>(layer->getChildAt(2));
    ASSERT_NE(standard, nullptr);
    EXPECT_FLOAT_EQ(standard->alpha(), 0.75f);
    EXPECT_EQ(standard->color(), 0x000000u);
}

TEST_F(PopUpManagerTest, RemoveAllFromAPopUpsOwnHandlerReleasesAfterIt) {
    int released = 0;
    auto* first = pm().addPopUp(std::make_unique<Panel>(&released));
    auto* second = pm().addPopUp(std::make_unique<Panel>(&released));
    bool aliveInHandler = false;
    // The handler belongs to a button inside a pop-up that it removes. An immediate release would
    // destroy that button in the middle of its own event.
    second->button->triggered.add([&] {
        pm().removeAllPopUps();
        // Still usable: released only after this handler returns.
        aliveInHandler = released == 0 && !second->isOnStage();
        second->button->setLabel("after");
    });
    // Both panels lie at (300, 250), so this point is 20 points inside the button of the upper
    // one.
    tap(320, 270);
    EXPECT_TRUE(aliveInHandler);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(pm().popUpCount(), 0);
    (void)first;
    tap(10, 10);  // no overlay left behind
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(PopUpManagerTest, RemoveWithoutDisposeHandsThePopUpBack) {
    auto* p = pm().addPopUp(std::make_unique<Panel>());
    // With false the panel is not disposed and ownership comes back to the caller, so the same
    // object can be added again below.
    auto back = pm().removePopUp(p, false);
    ASSERT_EQ(back.get(), p);
    EXPECT_EQ(p->disposed, 0);
    EXPECT_FALSE(pm().isPopUp(p));
    EXPECT_EQ(pm().removePopUp(p), nullptr);  // no pop-up any more: nothing
    auto* again = static_cast<Panel*>(pm().addPopUp(std::move(back)));
    // Disposal happens within this call, but the object lasts until deferred work runs, which is
    // why its count can still be read on the next line.
    pm().removePopUp(again);
    EXPECT_EQ(again->disposed, 1);
}

TEST_F(PopUpManagerTest, TopLayerStaysAboveScreensAndPopUps) {
    auto* top = pm().topLayer();
    pm().addPopUp(std::make_unique<Panel>());
    stage.addChild(uitest::box(10, 10));  // a screen added later
    pm().addPopUp(std::make_unique<Panel>());
    // Index -1 counts from the end, so this is the topmost child of the stage.
    EXPECT_EQ(stage.getChildAt(-1), top);
}

TEST_F(PopUpManagerTest, AModalPopUpAndItsOverlayGoTogether) {
    EXPECT_FALSE(pm().hasModalPopUp());
    int released = 0;
    auto* plain = pm().addPopUp(std::make_unique<Panel>(), false);
    EXPECT_FALSE(pm().hasModalPopUp()) << "a pop-up without an overlay holds nothing";
    // A DisplayRef turns false once its object is gone, so it can be asked after the release,
    // where a raw pointer would dangle.
    DisplayRef<Panel> dialog(pm().addPopUp(std::make_unique<Panel>(&released)));
    EXPECT_TRUE(pm().hasModalPopUp());
    DisplayObjectContainer* layer = dialog->parent();
    ASSERT_NE(layer, nullptr);
    // The overlay is the child directly below its dialog.
    DisplayRef<DisplayObject> overlay(layer->getChildAt(layer->getChildIndex(dialog.get()) - 1));
    ASSERT_TRUE(overlay);

    // Taken away alone behind the manager's back: the dialog goes with it,
    // once the handler that took it has returned.
    auto taken = layer->detachChild(overlay.get());
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(dialog) << "not from inside the removal";
    runtime.runDeferred();
    frames();
    EXPECT_FALSE(pm().isPopUp(dialog.get()));
    EXPECT_FALSE(dialog);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(pm().hasModalPopUp());
    tap(10, 10);
    EXPECT_EQ(screenTaps, 1) << "nothing left to take the touches";

    // Removed the ordinary ways, the two still go together, and nothing else goes.
    auto* second = pm().addPopUp(std::make_unique<Panel>());
    // Counted with the new pair in place, so removing one modal pop-up must take off two: the
    // panel and its overlay. The plain one has no overlay and stays.
    const int before = layer->numChildren();
    pm().removePopUp(second);
    runtime.runDeferred();
    EXPECT_EQ(layer->numChildren(), before - 2);
    EXPECT_TRUE(pm().isPopUp(plain));
    pm().removeAllPopUps();
    runtime.runDeferred();
    EXPECT_EQ(pm().popUpCount(), 0);
}
