/*
 * Runs a tour through its list of steps, showing one at a time. start() clears whatever is shown,
 * counts the visit and calls show(), which builds the callout, the dimmed layer and, if asked for,
 * the hand. next() disposes of the shown step and then starts the following one, waits for the
 * owner's trigger, or ends the tour through exit(). current_ is set only while a step is up, and
 * pendingTrigger_ is connected only during a wait.
 */
#include "shell/tour/Tutorial.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/core/Logger.h"
#include "platform/ui/Callout.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/tour/Spotlight.h"
#include "shell/tour/TourContentGame.h"
#include "shell/tour/TutorialManager.h"

namespace okey {

namespace {
// Gives no point when the target has been released or has no stage bounds. Bounds with x 100 and
// width 40 give a centre x of 120.
std::optional<plat::Point> centreOnStage(const plat::DisplayRef<plat::DisplayObject>& ref) {
    plat::DisplayObject* o = ref.get();
    if (!o) return std::nullopt;
    auto b = o->stageBounds();
    if (!b) return std::nullopt;
    return plat::Point{b->x + b->width / 2, b->y + b->height / 2};
}

// An index the owner gave that does not fit the list falls back to the first
// target instead of reading past the end.
std::size_t checkedIndex(const Step& step, std::size_t index, const char* what) {
    if (index < step.element.items.size()) return index;
    plat::Logger::warning(std::string("tour step ") + what + " " + std::to_string(index) + " is out of range");
    return 0;
}
}  // namespace

Tutorial::Tutorial(std::string uniqueId, plat::DisplayObjectContainer* contextScreen)
    : uniqueId_(std::move(uniqueId)), contextScreen_(contextScreen) {
    if (contextScreen) contextLeft_ = contextScreen->removedFromStage.addOnce([this] { forgetContext(); });
}

Tutorial::~Tutorial() {
    // A tour started later may hold the active slot by now, so only its own entry is cleared.
    if (active_ == this) active_ = nullptr;
    // Nothing may outlive the tour pointing back at it.
    if (current_) current_->dispose();
}

Tutorial& Tutorial::addStep(std::shared_ptr<Step> step) {
    if (step) chainSteps_.push_back(std::move(step));
    return *this;
}

// Once the context screen leaves the stage the steps are dropped, and the following next() finds
// an empty list and ends the tour. A step shown at that moment stays up, because current_ shares
// ownership of it.
void Tutorial::forgetContext() {
    contextLeft_.disconnect();
    chainSteps_.clear();
    contextScreen_.reset();
}

Tutorial& Tutorial::start(uint32_t index) {
    active_ = this;
    pendingTrigger_.disconnect();
    // A step still shown would leave its callout and hand behind.
    if (current_) {
        current_->dispose();
        current_.reset();
    }
    // An index past the end ends the tour. Starting a tour without steps therefore shows nothing
    // but still dispatches exited.
    if (index >= chainSteps_.size()) {
        exit();
        return *this;
    }
    // With three steps, index 0 raises the ask count, index 2 the done count, and index 1 neither.
    if (index == 0)
        TutorialManager::getInstance().askIncrement(uniqueId_);
    else if (index == chainSteps_.size() - 1)
        TutorialManager::getInstance().doneIncrement(uniqueId_);
    currentStep_ = index;
    // The local pointer keeps the step alive through show(), even if the list is cleared or
    // current_ is replaced meanwhile.
    std::shared_ptr<Step> step = chainSteps_[index];
    current_ = step;
    show(*step);
    return *this;
}

void Tutorial::show(Step& step) {
    // A step can be shown again after an earlier dispose(). Without this reset the flag would
    // still be set and the next dispose() would leave the new callout and hand in place.
    step.disposed_ = false;

    auto content = std::make_unique<TourContentGame>();
    content->setTutorial(this);
    content->setDescription(step.description);
    if (step.button1) content->setButton1(*step.button1);
    if (step.button2) content->setButton2(*step.button2);

    // Bounds are measured once, here. A target that is off the stage is left out with a warning,
    // and the others keep their holes.
    std::vector<plat::Rect> spots;
    for (const auto& target : step.element.items) {
        plat::DisplayObject* o = target.get();
        auto b = o ? o->stageBounds() : std::nullopt;
        if (!b) {
            plat::Logger::warning("tour " + uniqueId_ + ": a step target is not on the stage");
            continue;
        }
        spots.push_back(*b);
    }
    // The rectangles are captured by value, so the factory depends neither on this step nor on its
    // targets when the callout calls it.
    auto overlay = [spots] {
        auto layer = std::make_unique<Spotlight>(static_cast<float>(StaticPool::STAGE_WIDTH),
                                                 static_cast<float>(StaticPool::STAGE_HEIGHT));
        layer->create(DIM_ALPHA, DIM_COLOR, false);
        // Each hole shares its target's centre and is 1.5 times its size: a 100 by 40 target at
        // (200, 300) gets a 150 by 60 hole centred on (250, 320).
        for (const auto& b : spots)
            layer->addSpot(b.x + b.width / 2, b.y + b.height / 2, b.width * HOLE_SCALE, b.height * HOLE_SCALE);
        return std::unique_ptr<plat::DisplayObject>(std::move(layer));
    };

    // The callout points at the item chosen by pointIndex for a list, and at the first item for a
    // single target. The origin stays null when there are no items or the chosen one is gone.
    plat::DisplayObject* origin = nullptr;
    if (!step.element.items.empty())
        origin = step.element.items[step.element.isList ? checkedIndex(step, step.pointIndex, "pointIndex") : 0].get();
    std::vector<plat::ui::CalloutSide> sides = step.positions;
    if (sides.empty()) sides = {plat::ui::CalloutSide::Top, plat::ui::CalloutSide::Bottom};

    plat::ui::Callout* callout = plat::ui::Callout::show(std::move(content), origin, std::move(sides), true, {}, overlay);
    if (callout) {
        // The player goes on using the screen beneath, so touches outside must not close the
        // callout; that is left to the step's dispose().
        callout->setCloseOnTouchBeganOutside(false);
        callout->setCloseOnTouchEndedOutside(false);
    }
    step.callout = plat::DisplayRef<plat::ui::Callout>(callout);

    if (step.hand) showHand(step);
}

void Tutorial::showHand(Step& step) {
    const HandOptions& options = *step.hand;
    auto& items = step.element.items;
    if (items.empty()) return;
    plat::DisplayObjectContainer* stage = ShellServices::stage();
    auto texture = ShellServices::texture("hand");
    if (!stage || !texture) return;

    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    auto image = std::make_unique<plat::Image>(std::move(texture));
    image->setName(HAND_NAME);
    image->setScale(wr);
    // The hand lies over the target it points at, so touches have to pass through it.
    image->setTouchable(false);
    // Width wins when both sizes are given. The scale is then copied to the other axis: a 200 by
    // 100 image set to width 100 ends up 50 high.
    if (options.width) {
        image->setWidth(*options.width);
        image->setScaleY(image->scaleX());
    } else if (options.height) {
        image->setHeight(*options.height);
        image->setScaleX(image->scaleY());
    }
    plat::Image* hand = stage->addChild(std::move(image));
    step.handDisp = plat::DisplayRef<plat::Image>(hand);

    // Target centres are in global coordinates, while the hand is a child of the stage and is
    // placed in the stage's own.
    auto local = [stage](std::optional<plat::Point> p) -> std::optional<plat::Point> {
        if (!p) return std::nullopt;
        return stage->globalToLocal(*p);
    };
    std::size_t targetIndex = 0;
    if (step.element.isList && options.pointElementIndex && *options.pointElementIndex != 0)
        targetIndex = checkedIndex(step, *options.pointElementIndex, "pointElementIndex");

    plat::Point from, to;
    // A chain sweep runs from the first target's centre to the second's and ignores
    // pointElementIndex, tweenX and tweenY. Otherwise the sweep starts at the chosen target and
    // covers the offsets: tweenX 2 at a width ratio of 0.5 moves the hand 2 * 150 * 0.5 = 150 to
    // the right.
    if (options.isChain && items.size() >= 2) {
        auto a = local(centreOnStage(items[0]));
        auto b = local(centreOnStage(items[1]));
        if (!a || !b) return;
        from = *a;
        to = *b;
    } else {
        if (options.isChain) plat::Logger::warning("tour " + uniqueId_ + ": a chain sweep needs two targets");
        auto p = local(centreOnStage(items[targetIndex]));
        if (!p) return;
        from = *p;
        const float unit = SWEEP_UNIT * wr;
        to = plat::Point{from.x + options.tweenX.value_or(0) * unit, from.y + options.tweenY.value_or(0) * unit};
    }
    hand->setPosition(from.x, from.y);
    // With no distance to cover, or a duration that is zero, negative or not a number, the hand
    // just rests at its start.
    if ((from.x == to.x && from.y == to.y) || !(options.duration > 0)) return;

    auto tween = plat::Juggler::main().tween(options.duration);
    tween->target(*hand)
        .fromTo("x", [hand](float v) { hand->setX(v); }, from.x, to.x)
        .fromTo("y", [hand](float v) { hand->setY(v); }, from.y, to.y)
        .setRepeatCount(0);
    // The setters above hold the raw hand pointer, so the sweep must not outlive the image.
    // Keeping it in the step ties the two together.
    step.handTween = plat::ScopedAnim(plat::AnimHandle(std::static_pointer_cast<plat::Animatable>(tween)));
}

void Tutorial::next() {
    // No step is current during a wait either, so calling next() then has no effect; only the
    // trigger moves the tour on.
    if (!current_) return;
    // Taking the step out of current_ first means a nested call to next() finds nothing to
    // advance, while the local pointer keeps the step alive to the end.
    std::shared_ptr<Step> step = std::move(current_);
    current_.reset();
    const bool waits = step->triggerNext;
    step->dispose();
    if (chainSteps_.empty() || currentStep_ + 1 >= chainSteps_.size()) {
        exit();
        return;
    }
    const uint32_t coming = currentStep_ + 1;
    if (waits) {
        // Connected before stepChanged goes out, so a listener that fires the trigger straight
        // from that signal is heard.
        pendingTrigger_ = stepChangeTriggered.addOnce([this, coming] { start(coming); });
        stepChanged.dispatch(static_cast<int>(coming));
    } else {
        start(coming);
        stepChanged.dispatch(static_cast<int>(currentStep_ + 1));
    }
}

void Tutorial::exit() {
    if (active_ == this) active_ = nullptr;
    // A trigger fired after the end must not bring the tour back.
    pendingTrigger_.disconnect();
    std::shared_ptr<Step> step = std::move(current_);
    current_.reset();
    if (step) step->dispose();
    currentStep_ = 0;
    // Dispatched last, when the tour is already reset, so a listener may start it again without
    // having that undone. The steps are kept for such a restart.
    exited.dispatch();
}

}  // namespace okey
