/*
 * Drives a Button with simulated touches and checks the signals it sends, the state it shows and
 * the size it measures. The fixture puts one button on the stage and counts its signals; tests
 * then press, move, release or hover at stage coordinates and compare the counts. Time passes only
 * through frames(), which the long-press and measuring tests rely on.
 */
#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageSkin.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// The button covers x 100 to 180 and y 100 to 140, so (120, 120) hits it and (300, 300) misses.
// The closing frames() lets it take its size before the first touch. The members are public
// because the case scripts reach them through a ButtonTest reference, which protected access would
// not allow from a derived test.
class ButtonTest : public uitest::UiTest {
public:
    ButtonTest() {
        button = stage.addChild(std::make_unique<Button>());
        button->setPosition(100, 100);
        button->setDefaultSkin(uitest::box(80, 40));
        button->triggered.add([this] { ++triggers; });
        button->touchBegan.add([this](const Touch&) { ++began; });
        button->longPress.add([this] { ++longPresses; });
        frames();
    }
    Button* button = nullptr;
    int triggers = 0, began = 0, longPresses = 0;
};

}  // namespace

TEST_F(ButtonTest, TriggersOnlyWhenReleasedOverTheButton) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument, so the table's lambdas need no capture.
        std::function<void(ButtonTest&)> script;
        int triggers;
        ButtonState stateAfter;
    } cases[] = {
        {"tap", [](ButtonTest& t) { t.tap(120, 120); }, 1, ButtonState::Up},
        {"released outside", [](ButtonTest& t) { t.press(120, 120); t.move(300, 300); t.release(300, 300); }, 0,
         ButtonState::Up},
        {"dragged out and back in", [](ButtonTest& t) { t.press(120, 120); t.move(300, 300); t.move(110, 110); t.release(110, 110); },
         1, ButtonState::Up},
        {"began elsewhere, released over it", [](ButtonTest& t) { t.press(300, 300); t.release(120, 120); }, 0,
         ButtonState::Up},
        {"disabled", [](ButtonTest& t) { t.button->setEnabled(false); t.tap(120, 120); }, 0, ButtonState::Disabled},
        {"covered by another object at release",
         [](ButtonTest& t) {
             t.press(120, 120);
             // The cover spans 100 to 150 both ways and so lies over (120, 120). The release then
             // lands on it and not on the button, which must not trigger.
             auto* cover = t.stage.addChild(uitest::box(50, 50));
             cover->setPosition(100, 100);
             t.release(120, 120);
         },
         0, ButtonState::Up},
    };
    for (const auto& c : cases) {
        ButtonTest& t = *this;
        triggers = 0;
        c.script(t);
        EXPECT_EQ(triggers, c.triggers) << c.what;
        EXPECT_EQ(button->currentState(), c.stateAfter) << c.what;
        // Undoes what a script may have changed. The loop below strips the children above index 0,
        // so a cover cannot block the next case's touches.
        button->setEnabled(true);
        while (stage.numChildren() > 1) stage.removeChildAt(1);
    }
}

TEST_F(ButtonTest, StatesFollowTheTouchAndHover) {
    press(120, 120);
    EXPECT_EQ(button->currentState(), ButtonState::Down);
    // Leaving with the finger still down shows Up again, before the release.
    move(500, 500);
    EXPECT_EQ(button->currentState(), ButtonState::Up);
    release(500, 500);
    hover(130, 130);
    EXPECT_EQ(button->currentState(), ButtonState::Hover);
    hover(500, 500);
    EXPECT_EQ(button->currentState(), ButtonState::Up);
}

TEST_F(ButtonTest, TouchBeganFiresAtTheStartOfEveryTouchEvenWhenDisabled) {
    press(120, 120);
    EXPECT_EQ(began, 1);
    move(400, 400);
    release(400, 400);
    button->setEnabled(false);
    tap(120, 120);
    // Both touches count as begun, yet neither triggers: the first ended outside and the second
    // met a disabled button.
    EXPECT_EQ(began, 2);
    EXPECT_EQ(triggers, 0);
}

TEST_F(ButtonTest, LongPressFiresOnTheClockAndSwallowsTheRelease) {
    button->setLongPressEnabled(true);
    // The duration is in seconds while frames() takes milliseconds. After 700 nothing may fire;
    // after 700 + 150 = 850 the 800 have passed and it fires with the finger still down.
    button->setLongPressDuration(0.8);
    press(120, 120);
    frames(700);
    EXPECT_EQ(longPresses, 0);
    frames(150);
    EXPECT_EQ(longPresses, 1);
    release(120, 120);
    EXPECT_EQ(triggers, 0);

    // A short tap is a tap; leaving the button cancels the long press.
    tap(120, 120);
    EXPECT_EQ(triggers, 1);
    press(120, 120);
    move(400, 400);
    frames(1000);
    EXPECT_EQ(longPresses, 1);
    release(400, 400);
}

TEST_F(ButtonTest, ToggleChangesSelectionOnTapAndFromCode) {
    int changes = 0;
    button->change.add([&] { ++changes; });
    button->setToggle(true);
    tap(120, 120);
    EXPECT_TRUE(button->isSelected());
    button->setSelected(true);  // equal: nothing
    button->setSelected(false);
    // The tap selects and the last call deselects, which makes two changes. Only the tap counts as
    // a trigger.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(triggers, 1);
}

TEST_F(ButtonTest, ImageSkinTakesTheColourOfEachState) {
    auto skin = std::make_unique<ImageSkin>(nullptr);
    skin->setSize(80, 40);
    skin->setColorForState(ButtonState::Up, 0xFFFFFF);
    skin->setColorForState(ButtonState::Down, 0x757575);
    skin->setColorForState(ButtonState::Disabled, 0xDEDEDE);
    // The button takes ownership below, but the skin object itself does not move, so this pointer
    // stays good for the checks.
    ImageSkin* s = skin.get();
    button->setDefaultSkin(std::move(skin));
    frames();
    EXPECT_EQ(s->color(), 0xFFFFFFu);
    press(120, 120);
    EXPECT_EQ(s->color(), 0x757575u);
    release(120, 120);
    button->setEnabled(false);
    // No frame runs after setEnabled(), so the colour has to change within that call.
    EXPECT_EQ(s->color(), 0xDEDEDEu);
}

TEST_F(ButtonTest, MeasuresSkinIconAndLabel) {
    auto* b = stage.addChild(std::make_unique<Button>());
    TextFormat f;
    f.font = "Mono";
    f.size = 20;
    b->setTextFormat(f);
    b->setLabel("Tamam");  // 5 glyphs of 10
    b->setDefaultIcon(uitest::box(16, 16));
    b->setGap(4);
    b->setPadding(Padding{2, 3, 2, 3});
    frames();
    // Padding, icon, gap, text and padding add up to 76. The label starts after the first three,
    // at 23.
    EXPECT_FLOAT_EQ(b->width(), 3 + 16 + 4 + 50 + 3);
    EXPECT_FLOAT_EQ(b->defaultIcon()->x(), 3);
    EXPECT_FLOAT_EQ(b->labelField()->x(), 3 + 16 + 4);
    b->setDefaultSkin(uitest::box(200, 60));
    frames();
    EXPECT_FLOAT_EQ(b->width(), 200);  // the skin's own size is the least
    EXPECT_FLOAT_EQ(b->height(), 60);
}
