/*
 * Checks how a Slider and a ToggleSwitch turn code and touches into values, and when they report a
 * change. The fixture builds a 220 point slider with a 20 point thumb and 10 points of padding at
 * both ends, and counts its change events. Values and events are checked straight after a call or
 * touch, while thumb positions are read after frames() has moved the thumb.
 */
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleSwitch.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

class SliderTest : public uitest::UiTest {
public:
    SliderTest() {
        slider = stage.addChild(std::make_unique<Slider>());
        slider->thumb()->setDefaultSkin(uitest::box(20, 20));
        slider->minimumTrack()->setDefaultSkin(uitest::box(100, 10));
        slider->setSize(220, 20);
        slider->setMinimumPadding(10);
        slider->setMaximumPadding(10);
        slider->change.add([this] { ++changes; });
    }
    Slider* slider;
    int changes = 0;
};

}  // namespace

TEST_F(SliderTest, RoundsToTheStepFromTheMinimumAndFiresOnlyOnRealChanges) {
    // The steps build on each other: each acts on the slider as the one before left it, and
    // changes is the running total, so their order matters. Rounding counts from the minimum: with
    // 750 and a step of 50, 1020 is 5.4 steps and becomes 1000, while 1030 is 5.6 steps and
    // becomes 1050. In the last step 751 is 0.02 steps above 750 and falls back to it.
    struct Step {
        const char* what;
        std::function<void(Slider&)> act;
        double value;
        int changes;
    } steps[] = {
        {"range set: no change event", [](Slider& s) { s.setMaximum(100000); s.setMinimum(750); s.setStep(50); }, 750, 0},
        {"a value on the grid", [](Slider& s) { s.setValue(1000); }, 1000, 1},
        {"the same value", [](Slider& s) { s.setValue(1000); }, 1000, 1},
        {"rounds down to the same value", [](Slider& s) { s.setValue(1020); }, 1000, 1},
        {"rounds up from the minimum's grid", [](Slider& s) { s.setValue(1030); }, 1050, 2},
        {"above the maximum", [](Slider& s) { s.setValue(250000); }, 100000, 3},
        {"below the minimum", [](Slider& s) { s.setValue(0); }, 750, 4},
        {"raising the minimum takes the value along silently", [](Slider& s) { s.setMinimum(20250); }, 20250, 4},
        {"then a value under it", [](Slider& s) { s.setValue(8000); }, 20250, 4},
        {"lowering the maximum under the value", [](Slider& s) { s.setMaximum(10000); }, 20250, 4},
        {"a one-chip range keeps the minimum", [](Slider& s) { s.setMinimum(750); s.setMaximum(751); s.setValue(751); },
         750, 5},
    };
    for (const auto& st : steps) {
        st.act(*slider);
        EXPECT_DOUBLE_EQ(slider->value(), st.value) << st.what;
        EXPECT_EQ(changes, st.changes) << st.what;
    }
}

TEST_F(SliderTest, DraggingSetsValuesAlongThePaddedTrack) {
    slider->setMinimum(0);
    slider->setMaximum(100);
    slider->setStep(10);
    frames();
    // Travel: 220 - 10 - 10 - 20 = 180 points from x = 10.
    press(10 + 90 + 10, 10);  // the thumb centred under the finger: half way
    // The press at 110, less 10 of padding and half a thumb, is 90 of the 180 points of travel,
    // hence 50 of 100.
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    frames();
    EXPECT_FLOAT_EQ(slider->thumb()->x(), 10 + 90);
    // Far beyond the track: the value stops at the maximum and the thumb at the end of its travel.
    move(500, 10);
    EXPECT_DOUBLE_EQ(slider->value(), 100);
    release(500, 10);
    frames();
    EXPECT_FLOAT_EQ(slider->thumb()->x(), 10 + 180);
}

TEST_F(SliderTest, ToggleSwitchFiresChangeOnTapsAndOnCode) {
    auto* sw = stage.addChild(std::make_unique<ToggleSwitch>());
    // Placed below the slider, which is 20 high at the top of the stage, so that the touches reach
    // the switch.
    sw->setPosition(0, 100);
    sw->track()->setDefaultSkin(uitest::box(100, 40));
    sw->thumb()->setDefaultSkin(uitest::box(40, 40));
    sw->setPaddingLeft(5);
    sw->setPaddingRight(5);
    // This local hides the fixture's counter of the same name, which belongs to the slider.
    int changes = 0;
    sw->change.add([&] { ++changes; });
    frames();
    EXPECT_FLOAT_EQ(sw->thumb()->x(), 5);
    tap(50, 120);
    EXPECT_TRUE(sw->isSelected());
    frames(300);
    EXPECT_FLOAT_EQ(sw->thumb()->x(), 100 - 5 - 40);
    // Already selected by the tap, so this adds no event: the tap and the switch back to false
    // make two.
    sw->setSelected(true);
    sw->setSelected(false);
    EXPECT_EQ(changes, 2);
    frames();
    // Dragging the thumb most of the way and letting go selects it.
    drag(20, 120, 80, 120);
    EXPECT_TRUE(sw->isSelected());
    EXPECT_EQ(changes, 3);
}
