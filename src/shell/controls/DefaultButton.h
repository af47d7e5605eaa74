#pragma once
// The application's standard text button: a coloured blank skin of
// 335 x 105 design units (both by the height ratio), a white label in the
// app's font, a stretch factor for wider buttons and a grey look when
// disabled. Colour and stretch set before initialisation are kept until then.

#include <string>

#include "shell/controls/ExtButton.h"

namespace okey {

class DefaultButton : public ExtButton {
public:
    DefaultButton();

    // "green", "red", "brown", "silver" or "blue"; any other leaves the
    // button without a skin. Kept until the button initialises, applied at
    // once afterwards.
    const std::string& color() const { return color_; }
    void setColor(std::string color);

    // Width of the skin as a multiple of the base width; values of 0 or
    // less are kept but not applied.
    void setBgScaleX(float factor);
    float bgScaleX() const { return bgScaleX_; }
    float baseSkinWidth() const { return baseWidth_; }
    float baseSkinHeight() const { return baseHeight_; }

    // Disabled, the whole button (label included) is drawn without colour.
    void setEnabled(bool enabled) override;

    // The skin texture of a colour name, or an empty name.
    static std::string skinName(const std::string& color);

protected:
    void initialize() override;

private:
    void applySkin();

    std::string color_ = "green";
    float bgScaleX_ = -1;
    float baseWidth_;
    float baseHeight_;
};

}  // namespace okey
