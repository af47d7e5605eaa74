#pragma once
// A horizontal slider between a minimum and a maximum. A value set (by a
// drag or by code) is rounded to the nearest step counted from the minimum
// and then kept within [minimum, maximum]; change fires when the value
// really changes, never on an equal set. Changing the range keeps the value
// inside it without firing change. The thumb's travel stops the track
// padding short of each end.

#include "platform/ui/Button.h"

namespace plat::ui {

class Slider : public Component {
public:
    Slider();
    ~Slider() override;

    Button* thumb() const { return thumb_; }
    Button* minimumTrack() const { return track_; }

    double minimum() const { return min_; }
    double maximum() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    void setMinimum(double v);
    void setMaximum(double v);
    void setStep(double s);
    void setValue(double v);
    // What setValue would make of v.
    double normalize(double v) const;

    float minimumPadding() const { return padMin_; }
    float maximumPadding() const { return padMax_; }
    void setMinimumPadding(float p);
    void setMaximumPadding(float p);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);

    Signal<> change;

protected:
    void draw() override;

private:
    void handleTouch(TouchEvent& e);
    void clampSilently();
    double valueAt(float localX) const;
    float travel() const;

    Button* track_ = nullptr;
    Button* thumb_ = nullptr;
    double min_ = 0, max_ = 1, step_ = 0, value_ = 0;
    float padMin_ = 0, padMax_ = 0;
    bool enabled_ = true;
    int touchId_ = -1;
    float grabOffset_ = 0;
    ScopedConnection touchConnection_;
};

}  // namespace plat::ui
