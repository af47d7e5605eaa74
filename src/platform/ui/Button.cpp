/*
 * Turns touches into button states and events, and arranges skins, icon and label. handleTouch
 * follows one touch at a time: it stores the id of the touch that began in touchId_ and ignores
 * others until that touch ends or the button is disabled. State changes go through setState, which
 * switches the visible skin and icon at once by way of refreshVisuals, while sizes and positions
 * are left to draw, asked for with invalidate. The skins and icons are children of the button, and
 * the slots hold plain pointers to them, so replace must keep slot and child list in step.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

// Built on first use and returned by reference, so callers can edit it in place. The constructor
// copies it, which is why later edits don't reach existing buttons.
TextFormat& Button::globalTextFormat() {
    static TextFormat f = [] {
        TextFormat t;
        t.hAlign = HAlign::Center;
        t.vAlign = VAlign::Center;
        return t;
    }();
    return f;
}

Button::Button() : format_(globalTextFormat()) {
    auto field = std::make_unique<TextField>(0, 0, "", format_.font, format_.size, format_.color);
    // The field sizes itself to its unwrapped text, so draw can take its width and height as the
    // label's natural size.
    field->setAutoSize(TextAutoSize::Both);
    field->setWordWrap(false);
    field->setTouchable(false);
    format_.applyTo(*field);
    labelField_ = DisplayObjectContainer::addChild(std::move(field));
    touchConnection_ = touch.add([this](TouchEvent& e) { handleTouch(e); });
}

Button::~Button() = default;

void Button::setLabel(std::string text) {
    if (text == label_) return;
    label_ = std::move(text);
    labelField_->setText(label_);
    invalidate(Invalidation::DATA | Invalidation::SIZE);
}

void Button::setTextFormat(const TextFormat& f) {
    format_ = f;
    format_.applyTo(*labelField_);
    invalidate(Invalidation::STYLES | Invalidation::SIZE);
}

// Swaps the object in one slot, passed by reference so that the member itself changes. The slot is
// cleared before the old child is detached, so nothing that runs meanwhile finds it there, and the
// old object goes to releaseLater instead of being destroyed on the spot. A null next just empties
// the slot.
void Button::replace(DisplayObject*& slot, std::unique_ptr<DisplayObject> next, bool isSkin) {
    if (slot) {
        DisplayObject* old = slot;
        slot = nullptr;
        ui::releaseLater(detachChild(old));
    }
    if (!next) {
        invalidate(Invalidation::SKIN);
        return;
    }
    // Skins lie under everything, icons under the label.
    int index = isSkin ? 0 : getChildIndex(labelField_);
    // Taking the label's own index pushes the label up by one and leaves the icon directly beneath
    // it; std::max keeps a negative index from reaching addChildAt.
    slot = addChildAt(std::move(next), std::max(0, index));
    invalidate(Invalidation::SKIN | Invalidation::SIZE);
}

void Button::setDefaultSkin(std::unique_ptr<DisplayObject> skin) {
    // The natural size has to be read now, before draw stretches the skin to the button. Read
    // later it would give back the button's own size, and the button could not shrink again. Skins
    // set for a state or for selection don't count towards the measured size.
    if (skin) {
        skinNaturalW_ = skin->width();
        skinNaturalH_ = skin->height();
    } else {
        skinNaturalW_ = skinNaturalH_ = 0;
    }
    replace(defaultSkin_, std::move(skin), true);
}
void Button::setSkinForState(ButtonState s, std::unique_ptr<DisplayObject> skin) {
    replace(stateSkins_[static_cast<std::size_t>(s)], std::move(skin), true);
}
void Button::setDefaultSelectedSkin(std::unique_ptr<DisplayObject> skin) { replace(selectedSkin_, std::move(skin), true); }
void Button::setDefaultIcon(std::unique_ptr<DisplayObject> icon) { replace(defaultIcon_, std::move(icon), false); }
void Button::setIconForState(ButtonState s, std::unique_ptr<DisplayObject> icon) {
    replace(stateIcons_[static_cast<std::size_t>(s)], std::move(icon), false);
}
void Button::setDefaultSelectedIcon(std::unique_ptr<DisplayObject> icon) { replace(selectedIcon_, std::move(icon), false); }

DisplayObject* Button::currentSkin() const {
    DisplayObject* s = stateSkins_[static_cast<std::size_t>(state_)];
    // The selected skin takes the place of the Up skin but gives way to one set for another state.
    // A selected button held down shows its Down skin if it has one, else the selected skin, else
    // the default.
    if (selected_ && selectedSkin_ && (!s || state_ == ButtonState::Up)) s = selectedSkin_;
    return s ? s : defaultSkin_;
}

DisplayObject* Button::currentIcon() const {
    DisplayObject* i = stateIcons_[static_cast<std::size_t>(state_)];
    if (selected_ && selectedIcon_ && (!i || state_ == ButtonState::Up)) i = selectedIcon_;
    return i ? i : defaultIcon_;
}

void Button::setPadding(const Padding& p) {
    padding_ = p;
    invalidate(Invalidation::SIZE);
}
void Button::setGap(float g) {
    gap_ = g;
    invalidate(Invalidation::SIZE);
}
void Button::setIconPosition(IconPosition p) {
    iconPosition_ = p;
    invalidate(Invalidation::SIZE);
}
void Button::setContentAlign(HorizontalAlign h, VerticalAlign v) {
    contentH_ = h;
    contentV_ = v;
    invalidate(Invalidation::LAYOUT);
}

void Button::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Forgetting the touch makes a press in progress end without an event, since its later phases
    // no longer match touchId_. enabled_ is already written at this point because setState forces
    // Disabled as long as it is false.
    if (!e) {
        touchId_ = -1;
        longPressTimer_.cancel();
        hovering_ = false;
    }
    setState(e ? ButtonState::Up : ButtonState::Disabled);
}

void Button::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    invalidate(Invalidation::SELECTED | Invalidation::STATE);
    // The look is brought up to date before change goes out, so listeners find the button already
    // in its new state. Setting the value it already has sends nothing.
    refreshVisuals();
    change.dispatch();
}

void Button::setState(ButtonState s) {
    if (!enabled_) s = ButtonState::Disabled;
    if (s == state_) return;
    state_ = s;
    invalidate(Invalidation::STATE);
    refreshVisuals();
    onStateChanged();
}

void Button::refreshVisuals() {
    DisplayObject* skin = currentSkin();
    // Skins and icons not in use stay children and are merely hidden, so a state change doesn't
    // alter the child list.
    for (DisplayObject* s : {defaultSkin_, selectedSkin_, stateSkins_[0], stateSkins_[1], stateSkins_[2], stateSkins_[3]})
        if (s) s->setVisible(s == skin);
    DisplayObject* icon = currentIcon();
    for (DisplayObject* i : {defaultIcon_, selectedIcon_, stateIcons_[0], stateIcons_[1], stateIcons_[2], stateIcons_[3]})
        if (i) i->setVisible(i == icon);
    // A StateSkin may serve several states as the same object, so it is told the state even when
    // it was already showing. The cast gives null for a missing skin or icon, which skips it.
    for (DisplayObject* o : {skin, icon})
        if (auto* ss = dynamic_cast<StateSkin*>(o)) ss->setState(state_, selected_);
}

bool Button::isOver(const Touch& t) const {
    Stage* s = stage();
    if (!s) return false;
    // Testing from the stage means that another object lying on top of the button counts as not
    // over it, which a check against the button's bounds would miss.
    DisplayObject* hit = s->hitTest(Point{t.globalX, t.globalY});
    return hit && contains(hit);
}

void Button::handleTouch(TouchEvent& e) {
    if (touchId_ < 0) {
        if (const Touch* t = e.getTouch(this, TouchPhase::Began)) {
            TouchClaims::began(t->id);
            touchBegan.dispatch(*t);
            // enabled_ is read after the dispatch, so a touchBegan listener that disables the
            // button also stops this press.
            if (!enabled_) return;
            touchId_ = t->id;
            longPressFired_ = false;
            setState(ButtonState::Down);
            if (longPressEnabled_ && Runtime::hasCurrent()) {
                auto& sch = Runtime::current().scheduler();
                // The duration is held in seconds and the timeout takes milliseconds, so the
                // default 0.5 becomes 500. longPressFired_ is set before the event goes out and
                // stays set until the next press, which is how the release knows to trigger
                // nothing.
                longPressTimer_ = ScopedTimer(sch, sch.setTimeout(static_cast<int64_t>(longPressSeconds_ * 1000), [this] {
                                                  if (touchId_ < 0) return;
                                                  longPressFired_ = true;
                                                  longPress.dispatch();
                                              }));
            }
            return;
        }
        if (!enabled_) return;
        // Hover: the pointer over the button, or an event telling it left.
        if (e.getTouch(this, TouchPhase::Hover)) {
            hovering_ = true;
            setState(ButtonState::Hover);
        } else if (hovering_ && !e.getTouch(this)) {
            // The hovering_ flag limits this to the first event after a hover that has no touch on
            // the button; otherwise unrelated events would keep resetting the state.
            hovering_ = false;
            setState(ButtonState::Up);
        }
        return;
    }
    const Touch* t = nullptr;
    for (const Touch& candidate : e.touches())
        if (candidate.id == touchId_) t = &candidate;
    if (!t) return;
    if (t->phase == TouchPhase::Moved) {
        bool over = isOver(*t);
        // Leaving the button, or losing the touch to another claimant, ends the chance of a long
        // press for good: sliding back restores Down but does not start the timer again.
        if (!over || TouchClaims::isClaimedByOther(t->id, this)) longPressTimer_.cancel();
        setState(over ? ButtonState::Down : ButtonState::Up);
    } else if (t->phase == TouchPhase::Ended) {
        // The press is closed before any listener runs, so a handler that looks at the button
        // finds no touch held.
        touchId_ = -1;
        longPressTimer_.cancel();
        bool over = isOver(*t);
        bool claimed = TouchClaims::isClaimedByOther(t->id, this);
        hovering_ = false;
        setState(ButtonState::Up);
        if (over && !claimed && !longPressFired_) {
            // A change listener may dispose of the button, so self is checked before triggered is
            // touched. The toggle flips first, which lets triggered listeners read the new
            // selection.
            DisplayRef<Button> self(this);
            if (toggle_) setSelected(!selected_);
            if (self) triggered.dispatch();
        }
    }
}

void Button::draw() {
    refreshVisuals();
    DisplayObject* icon = currentIcon();
    const bool hasLabel = !label_.empty();
    labelField_->setVisible(hasLabel);
    const float lw = hasLabel ? labelField_->width() : 0;
    const float lh = hasLabel ? labelField_->height() : 0;
    const float iw = icon ? itemWidth(*icon) : 0;
    const float ih = icon ? itemHeight(*icon) : 0;
    const bool horizontal = iconPosition_ == IconPosition::Left || iconPosition_ == IconPosition::Right;
    // The gap counts just when there are two things to separate.
    const float g = (icon && hasLabel) ? gap_ : 0;
    const float cw = horizontal ? iw + g + lw : std::max(iw, lw);
    const float ch = horizontal ? std::max(ih, lh) : ih + g + lh;

    float mw = padding_.left + cw + padding_.right;
    float mh = padding_.top + ch + padding_.bottom;
    mw = std::max(mw, skinNaturalW_);
    mh = std::max(mh, skinNaturalH_);
    // The natural size is reported first and the actual size read back after it, as the two can
    // differ. With a 24x24 icon on the left, an 80x20 label, gap 6 and padding 10, cw is 110 and
    // the button measures 130x44. Given an actual width of 200 and centred content, cx is 10 +
    // (180 - 110) / 2 = 45, so the icon starts at 45 and the label at 75.
    saveMeasurements(mw, mh);
    const float W = actualWidth(), H = actualHeight();

    // Hidden skins are stretched too, so refreshVisuals can show one at the right size before the
    // next draw.
    for (DisplayObject* s : {defaultSkin_, selectedSkin_, stateSkins_[0], stateSkins_[1], stateSkins_[2], stateSkins_[3]}) {
        if (!s) continue;
        s->setPosition(0, 0);
        setItemWidth(*s, W);
        setItemHeight(*s, H);
        place(*s, 0, 0);
    }

    const float innerW = W - padding_.left - padding_.right;
    const float innerH = H - padding_.top - padding_.bottom;
    auto alignX = [&](float w) {
        switch (contentH_) {
            case HorizontalAlign::Left: return padding_.left;
            case HorizontalAlign::Right: return W - padding_.right - w;
            default: return padding_.left + (innerW - w) / 2;
        }
    };
    auto alignY = [&](float h) {
        switch (contentV_) {
            case VerticalAlign::Top: return padding_.top;
            case VerticalAlign::Bottom: return H - padding_.bottom - h;
            default: return padding_.top + (innerH - h) / 2;
        }
    };
    const float cx = alignX(cw), cy = alignY(ch);
    float ix = 0, iy = 0, lx = 0, ly = 0;
    switch (iconPosition_) {
        case IconPosition::Left:
            ix = cx, lx = cx + iw + g;
            iy = cy + (ch - ih) / 2, ly = cy + (ch - lh) / 2;
            break;
        case IconPosition::Right:
            lx = cx, ix = cx + lw + g;
            iy = cy + (ch - ih) / 2, ly = cy + (ch - lh) / 2;
            break;
        case IconPosition::Top:
            iy = cy, ly = cy + ih + g;
            ix = cx + (cw - iw) / 2, lx = cx + (cw - lw) / 2;
            break;
        case IconPosition::Bottom:
            ly = cy, iy = cy + lh + g;
            ix = cx + (cw - iw) / 2, lx = cx + (cw - lw) / 2;
            break;
    }
    if (icon) place(*icon, ix, iy);
    // Icons not showing wait at the current icon's spot, so one switched on by refreshVisuals
    // appears there and not at a stale position.
    for (DisplayObject* i : {defaultIcon_, selectedIcon_, stateIcons_[0], stateIcons_[1], stateIcons_[2], stateIcons_[3]})
        if (i && i != icon) place(*i, ix, iy);
    if (hasLabel) place(*labelField_, lx, ly);
}

}  // namespace plat::ui

