/*
 * Holds the settings of one tour step, with setters that return the step for chaining, and takes
 * down its callout and pointing hand in dispose(), whose work is done only once.
 */
#include "shell/tour/Step.h"

#include "shell/toast/Toast.h"

namespace okey {

Step::Step(StepTarget element_, std::string description_, std::string title_, std::optional<StepButton> button1_,
           std::optional<StepButton> button2_, std::optional<HandOptions> hand_, bool tapToContinue_,
           std::vector<plat::ui::CalloutSide> positions_)
    : element(std::move(element_)),
      description(std::move(description_)),
      title(std::move(title_)),
      button1(std::move(button1_)),
      button2(std::move(button2_)),
      hand(std::move(hand_)),
      tapToContinue(tapToContinue_),
      positions(std::move(positions_)) {}

Step::~Step() = default;

Step& Step::setTriggerNext(bool value) {
    triggerNext = value;
    return *this;
}

Step& Step::setPointedElementIndex(std::size_t index) {
    pointIndex = index;
    return *this;
}

void Step::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // A callout that is already gone or closed is left alone.
    if (auto* c = callout.get(); c && c->isOpen()) c->close();
    callout.reset();
    handTween.kill();
    if (auto* h = handDisp.get()) {
        if (h->parent()) h->removeFromParent();
    }
    handDisp.reset();
    // Acts on the shared toast service, so it ends any held toast, whoever showed it; finite ones
    // run on.
    Toast::getInstance().hideIndicator();
}

}  // namespace okey
