/*
 * Gives a button its standard label format and a coloured skin, and greys it out when disabled.
 * Colour and stretch are only stored until initialize() runs; from then on the setters rebuild the
 * skin through applySkin(). The base size is taken from the height ratio at construction, so later
 * metrics do not change an existing button.
 */
#include "shell/controls/DefaultButton.h"

#include <cmath>

#include "platform/display/FragmentFilter.h"
#include "platform/ui/ImageSkin.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
constexpr float BASE_WIDTH = 335;
constexpr float BASE_HEIGHT = 105;
}  // namespace

// At a height ratio of 1/3 the skin measures about 111.7 x 35.
DefaultButton::DefaultButton()
    : baseWidth_(static_cast<float>(BASE_WIDTH * StaticPool::STAGE_HEIGHT_RATIO)),
      baseHeight_(static_cast<float>(BASE_HEIGHT * StaticPool::STAGE_HEIGHT_RATIO)) {
    plat::ui::TextFormat f = textFormat();
    f.font = "ChunkFive1";
    f.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    f.color = 0xFFFFFF;
    f.hAlign = plat::HAlign::Center;
    f.vAlign = plat::VAlign::Center;
    setTextFormat(f);
}

std::string DefaultButton::skinName(const std::string& color) {
    for (const char* known : {"green", "red", "brown", "silver", "blue"})
        if (color == known) return "btn_blank_" + color;
    return {};
}

void DefaultButton::initialize() {
    ExtButton::initialize();
    applySkin();
}

void DefaultButton::setColor(std::string color) {
    if (color == color_) return;
    color_ = std::move(color);
    if (isInitialized()) applySkin();
}

void DefaultButton::applySkin() {
    const std::string name = skinName(color_);
    auto texture = name.empty() ? nullptr : ShellServices::texture(name);
    if (!texture) {
        // An unknown colour or missing texture also removes the skin of the previous colour.
        if (defaultSkin()) setDefaultSkin(nullptr);
        return;
    }
    auto skin = std::make_unique<plat::ui::ImageSkin>(std::move(texture));
    // The initial -1 fails this test and means the plain base width.
    const bool stretched = bgScaleX_ > 0 && std::isfinite(bgScaleX_);
    skin->setWidth(stretched ? baseWidth_ * bgScaleX_ : baseWidth_);
    skin->setHeight(baseHeight_);
    setDefaultSkin(std::move(skin));
}

void DefaultButton::setBgScaleX(float factor) {
    bgScaleX_ = factor;
    // A factor that cannot be used leaves the present skin alone; the next applySkin() falls back
    // to the base width.
    if (!isInitialized() || !(factor > 0) || !std::isfinite(factor)) return;
    if (defaultSkin()) applySkin();
}

void DefaultButton::setEnabled(bool enabled) {
    ExtButton::setEnabled(enabled);
    if (enabled) {
        // Clears whatever filter the button has, not just the grey one.
        setFilter(nullptr);
    } else {
        auto grey = std::make_shared<plat::ColorMatrixFilter>();
        grey->adjustSaturation(-1);
        setFilter(std::move(grey));
    }
}

}  // namespace okey
