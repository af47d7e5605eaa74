#pragma once
// The frame of the centred panels opened over the table (round, game and
// tournament results): 1500 design units wide on the nine-sliced "bg_popup".
// It slides in from the left over 0.5 s while it fades in, and out to the
// left over 0.15 s, after which it removes and disposes itself, unless
// leaving the screen has removed it first.

#include "platform/anim/Animatable.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class TextField;
}

namespace okey {

class CentredPanel : public LayoutGroupInject {
public:
    static constexpr float DESIGN_WIDTH = 1500;
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float SIDE_MARGIN = 90;  // design units, by the width ratio

    // The height in design units, by the height ratio.
    explicit CentredPanel(float designHeight);

    // The place it slides to: centred on the stage's width.
    static float centredX();
    void slideOut();
    bool isClosing() const { return closing_; }

protected:
    // A single text line across the panel inside its side margins, centred,
    // shrinking to fit: top and height in design units (by the height ratio),
    // the size as a share of the base font size.
    plat::TextField* addCentredText(float top, float height, const char* font, float fontScale, bool wrap = false);

    void initialize() override;
    void onDispose() override;

private:
    plat::ScopedAnim slide_;
    bool closing_ = false;
};

}  // namespace okey
