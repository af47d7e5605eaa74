#pragma once
// A label in the application's font "ChunkFive1" at a kept size and colour,
// in place of the app-wide label style. Size and colour set before the label
// initialises are kept and used when its font is set up; afterwards they
// change the font in place.

#include <cstdint>
#include <string>

#include "platform/ui/Label.h"

namespace okey {

class DefaultLabel : public plat::ui::Label {
public:
    DefaultLabel();
    explicit DefaultLabel(std::string text);

    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    uint32_t fontColor() const { return fontColor_; }
    void setFontColor(uint32_t color);

protected:
    void initialize() override;

private:
    float fontSize_;
    uint32_t fontColor_ = 0xFFFFFF;
};

}  // namespace okey
