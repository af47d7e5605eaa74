#include "table/ActionButtons.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/anim/Juggler.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ImageSkin.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// An action button whose only look is its icon, picked in the language that
// is current when the button initialises and sized to a width in design
// units with its proportions kept.
class ActionButton : public ExtButton {
public:
    ActionButton(const TextEntry& texture, float iconDesignWidth) : texture_(texture), iconWidth_(iconDesignWidth) {}

protected:
    void initialize() override {
        ExtButton::initialize();
        const std::string& name = texture_.text();
        setName(name);
        auto texture = ShellServices::texture(name);
        if (!texture || texture->width() <= 0) return;  // logged there; the button stays bare but works
        auto icon = std::make_unique<plat::ui::ImageSkin>(texture);
        const float scale = iconWidth_ * ratio() / texture->width();
        icon->setWidth(texture->width() * scale);
        icon->setHeight(texture->height() * scale);
        setDefaultIcon(std::move(icon));
    }

private:
    const TextEntry& texture_;
    float iconWidth_;
};

}  // namespace

struct ActionButtons::ButtonSpec {
    plat::DisplayRef<ExtButton>& member;
    plat::Signal<>& signal;
    const TextEntry& texture;
    float iconWidth;
    bool leftEdge;
    float hidden;          // starting offset, design units beyond the edge
    float verticalCenter;  // design units from the middle of the edge
};

ActionButtons::ActionButtons() {
    setName("gameButtonGroup");
    setLayout(std::make_shared<plat::ui::AnchorLayout>());

    const auto& texts = LanguageSelector::GAME_SCREEN.BUTTONS;
    // Stacked around the middle of each edge, a button height plus a gap apart.
    constexpr float STEP = 110 + BUTTON_GAP;
    makeButton(SERIAL_ALIGN,
               {serialAlignButton, alignSerial, texts.ALIGN_SERIAL, WIDE_ICON_WIDTH, true, OPEN_HIDDEN, -STEP / 2});
    makeButton(DOUBLE_ALIGN,
               {doubleAlignButton, alignDouble, texts.ALIGN_DOUBLE, WIDE_ICON_WIDTH, true, OPEN_HIDDEN, STEP / 2});
    makeButton(SERIAL_OPEN,
               {serialOpenButton, openSerial, texts.OPEN_SERIAL, WIDE_ICON_WIDTH, false, OPEN_HIDDEN, -STEP * 1.5f});
    makeButton(DOUBLE_OPEN,
               {doubleOpenButton, openDouble, texts.OPEN_DOUBLE, WIDE_ICON_WIDTH, false, OPEN_HIDDEN, -STEP / 2});
    makeButton(BACK, {backActionButton, redo, texts.REDO, BACK_ICON_WIDTH, false, BACK_HIDDEN, STEP / 2});
    makeButton(HARVEST,
               {harvestActionButton, harvest, texts.HARVEST_BLOCK, HARVEST_ICON_WIDTH, false, HARVEST_HIDDEN, STEP * 1.5f});
}

// The slides die with the bar (their scoped handles), before its children.
ActionButtons::~ActionButtons() {
    for (auto& s : slides_) {
        s.pending.kill();
        s.running.kill();
    }
}

void ActionButtons::makeButton(Slot slot, const ButtonSpec& spec) {
    auto button = std::make_unique<ActionButton>(spec.texture, spec.iconWidth);
    auto data = std::make_shared<plat::ui::AnchorLayoutData>();
    const float start = -spec.hidden * ratio();
    if (spec.leftEdge) data->setLeft(start);
    else data->setRight(start);
    data->setVerticalCenter(spec.verticalCenter * ratio());
    plat::ui::setLayoutData(*button, data);

    // Bound to the bar's own signal, which is looked up at tap time: a signal
    // with no listener does nothing.
    plat::Signal<>* signal = &spec.signal;
    taps_ += button->triggered.add([signal] { signal->dispatch(); });

    Slide& s = slides_[slot];
    s.button = addChild(std::move(button));
    s.data = std::move(data);
    s.leftEdge = spec.leftEdge;
    spec.member = s.button;
}

float ActionButtons::offsetFor(const Slide& s, float designUnits) const {
    // In view the offset counts from the inset; out of view, from the edge.
    if (designUnits >= 0) return (s.leftEdge ? leftInset_ : rightInset_) + designUnits * ratio();
    return designUnits * ratio();
}

void ActionButtons::setEdgeInsets(float left, float right) {
    if (left == leftInset_ && right == rightInset_) return;
    leftInset_ = left;
    rightInset_ = right;
    for (auto& s : slides_) {
        if (!s.shown || !s.data) continue;
        s.pending.kill();
        s.running.kill();
        if (s.leftEdge) s.data->setLeft(offsetFor(s, 0));
        else s.data->setRight(offsetFor(s, 0));
    }
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void ActionButtons::slide(Slot slot, float toDesignUnits, double delaySeconds) {
    Slide& s = slides_[slot];
    s.shown = toDesignUnits >= 0;
    // The latest call decides where the button ends: a slide of an earlier
    // call still waiting out its delay would otherwise start later and win.
    s.pending.kill();

    auto* data = s.data.get();
    const bool left = s.leftEdge;
    auto tween = plat::Juggler::main().tween(SLIDE_SECONDS);
    tween->target(*data).animate(
        left ? "left" : "right", [data, left] { return left ? data->left() : data->right(); },
        [data, left](float v) { left ? data->setLeft(v) : data->setRight(v); }, offsetFor(s, toDesignUnits));
    if (delaySeconds <= 0) {
        s.running = plat::AnimHandle(std::shared_ptr<plat::Animatable>(tween));
        return;
    }
    tween->setDelay(delaySeconds);
    // Once it starts it is the running slide (and takes the offset over from
    // any slide still running).
    tween->onStart([this, slot] { slides_[slot].running = plat::AnimHandle(slides_[slot].pending.release()); });
    s.pending = plat::AnimHandle(std::shared_ptr<plat::Animatable>(tween));
}

void ActionButtons::showAlignButtons() {
    slide(SERIAL_ALIGN, 0, 0);
    slide(DOUBLE_ALIGN, 0, STAGGER_SECONDS);
}

void ActionButtons::showOpenButtons() {
    slide(SERIAL_OPEN, 0, 0);
    slide(DOUBLE_OPEN, 0, STAGGER_SECONDS);
}

void ActionButtons::hideOpenButtons() {
    slide(SERIAL_OPEN, -OPEN_HIDDEN, 0);
    slide(DOUBLE_OPEN, -OPEN_HIDDEN, STAGGER_SECONDS);
    slide(BACK, -OPEN_HIDDEN, SLIDE_SECONDS);
    slide(HARVEST, -OPEN_HIDDEN, SLIDE_SECONDS);
}

void ActionButtons::showBackButtons() { slide(BACK, 0, 0); }
void ActionButtons::hideBackButtons() { slide(BACK, -BACK_HIDDEN, 0); }
void ActionButtons::showHarvestButtons() { slide(HARVEST, 0, 0); }
void ActionButtons::hideHarvestButtons() { slide(HARVEST, -HARVEST_HIDDEN, 0); }

void ActionButtons::disableAll() {
    for (auto& s : slides_)
        if (s.button) s.button->setTouchable(false);
}

const ActionButtons::Slide* ActionButtons::slideOf(const ExtButton& button) const {
    for (const auto& s : slides_)
        if (s.button == &button) return &s;
    return nullptr;
}

plat::ui::AnchorLayoutData& ActionButtons::placement(const ExtButton& button) const {
    const Slide* s = slideOf(button);
    if (!s) throw std::invalid_argument("not a button of this bar");
    return *s->data;
}

float ActionButtons::edgeOffset(const ExtButton& button) const {
    const Slide* s = slideOf(button);
    if (!s) return NAN;
    // Counted from the shown place: 0 in view, negative beyond (out of view
    // by the hiding distance and the inset).
    return s->leftEdge ? s->data->left() - leftInset_ : s->data->right() - rightInset_;
}

}  // namespace okey
