#pragma once
// A button: skins and icons per state (up, down, hover, disabled, and the
// selected look of toggles), a label, and the events the game relies on:
// triggered when a touch that began on the button ends over it (and no
// scroller or drag took the touch over), touchBegan at the start of every
// touch, also on a disabled button, and longPress after the touch was held
// on the button for longPressDuration (the release then triggers nothing).

#include <array>
#include <memory>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/Component.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextFormat.h"

namespace plat::ui {

enum class IconPosition { Left, Right, Top, Bottom };

class Button : public Component {
public:
    Button();
    ~Button() override;

    // The label format of buttons made from now on.
    static TextFormat& globalTextFormat();

    // --- label -------------------------------------------------------------
    const std::string& label() const { return label_; }
    void setLabel(std::string text);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& f);
    // The label field itself, for fine tuning.
    TextField* labelField() const { return labelField_; }

    // --- skins and icons ---------------------------------------------------------
    virtual void setDefaultSkin(std::unique_ptr<DisplayObject> skin);
    void setSkinForState(ButtonState s, std::unique_ptr<DisplayObject> skin);
    void setDefaultSelectedSkin(std::unique_ptr<DisplayObject> skin);
    DisplayObject* defaultSkin() const { return defaultSkin_; }
    DisplayObject* currentSkin() const;
    virtual void setDefaultIcon(std::unique_ptr<DisplayObject> icon);
    void setIconForState(ButtonState s, std::unique_ptr<DisplayObject> icon);
    void setDefaultSelectedIcon(std::unique_ptr<DisplayObject> icon);
    DisplayObject* defaultIcon() const { return defaultIcon_; }
    DisplayObject* currentIcon() const;

    // --- arrangement ---------------------------------------------------------
    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    void setPadding(float all) { setPadding(Padding::all(all)); }
    float gap() const { return gap_; }
    void setGap(float g);
    IconPosition iconPosition() const { return iconPosition_; }
    void setIconPosition(IconPosition p);
    void setContentAlign(HorizontalAlign h, VerticalAlign v);

    // --- state ---------------------------------------------------------------
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    ButtonState currentState() const { return state_; }
    bool isToggle() const { return toggle_; }
    void setToggle(bool t) { toggle_ = t; }
    bool isSelected() const { return selected_; }
    // Fires change on every change, from a tap or from code.
    void setSelected(bool s);
    bool isLongPressEnabled() const { return longPressEnabled_; }
    void setLongPressEnabled(bool e) { longPressEnabled_ = e; }
    double longPressDuration() const { return longPressSeconds_; }
    void setLongPressDuration(double seconds) { longPressSeconds_ = seconds; }

    Signal<> triggered;
    Signal<> longPress;
    Signal<> change;
    Signal<const Touch&> touchBegan;

protected:
    void draw() override;
    virtual void onStateChanged() {}
    // Whether a touch at a stage point is over the button.
    bool isOver(const Touch& t) const;

private:
    void handleTouch(TouchEvent& e);
    void setState(ButtonState s);
    void replace(DisplayObject*& slot, std::unique_ptr<DisplayObject> next, bool isSkin);
    void refreshVisuals();

    std::string label_;
    TextFormat format_;
    TextField* labelField_ = nullptr;
    DisplayObject* defaultSkin_ = nullptr;
    std::array<DisplayObject*, 4> stateSkins_{};
    DisplayObject* selectedSkin_ = nullptr;
    DisplayObject* defaultIcon_ = nullptr;
    std::array<DisplayObject*, 4> stateIcons_{};
    DisplayObject* selectedIcon_ = nullptr;
    float skinNaturalW_ = 0, skinNaturalH_ = 0;

    Padding padding_;
    float gap_ = 0;
    IconPosition iconPosition_ = IconPosition::Left;
    HorizontalAlign contentH_ = HorizontalAlign::Center;
    VerticalAlign contentV_ = VerticalAlign::Middle;

    bool enabled_ = true;
    bool toggle_ = false;
    bool selected_ = false;
    bool longPressEnabled_ = false;
    double longPressSeconds_ = 0.5;
    bool longPressFired_ = false;
    bool hovering_ = false;
    ButtonState state_ = ButtonState::Up;
    int touchId_ = -1;
    ScopedTimer longPressTimer_;
    ScopedConnection touchConnection_;
};

}  // namespace plat::ui
