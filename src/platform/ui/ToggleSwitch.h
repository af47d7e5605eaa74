#pragma once
// An on/off switch: a thumb button that slides along a track button between
// the inner margins. A tap flips it; dragging the thumb and letting go picks
// the side the thumb is nearer. change fires on every change, also one made
// by code. No on and off labels.

#include "platform/anim/Animatable.h"
#include "platform/ui/Button.h"

namespace plat::ui {

class ToggleSwitch : public Component {
public:
    ToggleSwitch();
    ~ToggleSwitch() override;

    Button* thumb() const { return thumb_; }
    Button* track() const { return track_; }

    bool isSelected() const { return selected_; }
    void setSelected(bool s, bool animate = false);
    float paddingLeft() const { return padLeft_; }
    float paddingRight() const { return padRight_; }
    void setPaddingLeft(float p);
    void setPaddingRight(float p);
    double toggleDuration() const { return toggleSeconds_; }
    void setToggleDuration(double s) { toggleSeconds_ = s; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);

    Signal<> change;

protected:
    void draw() override;

private:
    void handleTouch(TouchEvent& e);
    float thumbX(bool selected) const;

    Button* track_ = nullptr;
    Button* thumb_ = nullptr;
    bool selected_ = false;
    bool enabled_ = true;
    float padLeft_ = 0, padRight_ = 0;
    double toggleSeconds_ = 0.15;
    int touchId_ = -1;
    float touchStartX_ = 0, thumbStartX_ = 0;
    bool dragged_ = false;
    ScopedAnim anim_;
    ScopedConnection touchConnection_;
};

}  // namespace plat::ui
