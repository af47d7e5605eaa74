/*
 * Builds the two sliders and the step buttons and leaves their placement to the caller. The entry
 * slider starts with an empty range, its minimum, maximum and value all at MIN_COIN, so it cannot
 * move until setRange widens it. The step buttons change the slider through its own value and
 * range, so they follow later range changes without being told. The slider factories hand over
 * ownership; the buttons belong to the parent they are added to.
 */
#include "shell/controls/EntrySliders.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/Slider.h"
#include "shell/GlobalStyles.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ShellServices.h"

namespace okey::entrysliders {

using plat::ui::Slider;

namespace {
// Square step buttons: the standard skin is about three times as wide as high.
constexpr float STEP_BUTTON_STRETCH = 0.36f;
}  // namespace

std::unique_ptr<Slider> makeEntrySlider(const std::string& name) {
    const double least = StaticPool::GAME_STATICS.MIN_COIN;
    auto slider = std::make_unique<Slider>();
    slider->setName(name);
    GlobalStyles::styleSlider(*slider);
    // The range is set before the value, with the maximum ahead of the minimum so that the minimum
    // has room to rise.
    slider->setMaximum(least);
    slider->setMinimum(least);
    slider->setStep(StaticPool::GAME_STATICS.COIN_STEP);
    slider->setValue(least);
    if (auto texture = ShellServices::texture("ic_coin")) {
        auto thumb = std::make_unique<plat::ui::ImageSkin>(texture);
        thumb->setWidth(THUMB_SIZE);
        thumb->setHeight(THUMB_SIZE);
        slider->thumb()->setDefaultSkin(std::move(thumb));
    }
    // Outside the texture test, so the thumb has the same size when the coin picture is missing.
    slider->thumb()->setSize(THUMB_SIZE, THUMB_SIZE);
    slider->setMinimumPadding(TRACK_PADDING);
    slider->setMaximumPadding(TRACK_PADDING);
    return slider;
}

std::unique_ptr<Slider> makeHandsSlider(double value) {
    auto hands = std::make_unique<Slider>();
    hands->setName("turnNumberSlider");
    GlobalStyles::styleSlider(*hands);
    hands->setMaximum(MAX_TURNS);
    hands->setMinimum(MIN_TURNS);
    hands->setStep(1);
    hands->setValue(value);
    return hands;
}

// The returned pointers do not own the buttons. The handlers go into the caller's bag and hold a
// bare pointer to the slider, so they must not run once the slider is gone.
StepButtons addStepButtons(plat::DisplayObjectContainer& parent, Slider& slider, plat::ConnectionBag& connections) {
    auto stepButton = [&parent](const char* name, const char* sign) {
        auto b = std::make_unique<DefaultButton>();
        b->setName(name);
        b->setColor("brown");
        b->setLabel(sign);
        b->setBgScaleX(STEP_BUTTON_STRETCH);
        return parent.addChild(std::move(b));
    };
    StepButtons buttons;
    buttons.minus = stepButton("minusButton", "-");
    buttons.plus = stepButton("plusButton", "+");
    Slider* s = &slider;
    connections += buttons.minus->triggered.add([s] {
        // At the minimum a press does nothing; above it a full COIN_STEP down is requested, even
        // if less than that remains.
        if (s->value() > s->minimum()) s->setValue(s->value() - StaticPool::GAME_STATICS.COIN_STEP);
    });
    connections += buttons.plus->triggered.add([s] {
        if (s->value() < s->maximum()) s->setValue(s->value() + StaticPool::GAME_STATICS.COIN_STEP);
    });
    return buttons;
}

void setRange(Slider& slider, double minimum, double maximum) {
    // From 100..100 to 500..2000 the new minimum 500 lies above the old maximum 100, so the
    // maximum goes to 2000 first. From 500..2000 to 100..200 the minimum drops to 100 first, and
    // the maximum can then come down to 200.
    if (minimum > slider.maximum()) {
        slider.setMaximum(maximum);
        slider.setMinimum(minimum);
    } else {
        slider.setMinimum(minimum);
        slider.setMaximum(maximum);
    }
}

}  // namespace okey::entrysliders
