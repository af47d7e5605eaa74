/*
 * Builds the callouts for chat balloons from tinted textures. The factory captures colour and
 * opacity by value, so it can be kept and called later, and each call makes a new callout with its
 * own images.
 */
#include "shell/controls/CalloutPool.h"

#include "platform/display/Image.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
// The centre part of the scale-9 split: it stretches with the balloon while the corners keep their
// shape.
const plat::Rect BALLOON_GRID{14, 14, 4, 3};

std::unique_ptr<plat::Image> tinted(const char* name, uint32_t color, float alpha) {
    auto t = ShellServices::texture(name);
    // A missing texture gives no image; the balloon then goes without that background or arrow.
    if (!t) return nullptr;
    auto image = std::make_unique<plat::Image>(std::move(t));
    image->setColor(color);
    image->setAlpha(alpha);
    return image;
}

std::unique_ptr<plat::Image> arrow(const char* name, uint32_t color, float alpha, float scale) {
    auto image = tinted(name, color, alpha);
    if (image) image->setScale(scale);
    return image;
}
}  // namespace

plat::ui::Callout::Factory CalloutPool::chatBalloonFactory(uint32_t color, float alpha) {
    return [color, alpha] {
        // Read at each call, not when the factory is made, so it follows the current metrics. At a
        // ratio of 1/3 the padding is 10.
        const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
        auto callout = std::make_unique<plat::ui::Callout>();
        if (auto bg = tinted("callout-background", color, alpha)) {
            bg->setScale9Grid(BALLOON_GRID);
            callout->setBackgroundSkin(std::move(bg));
        }
        callout->setPadding(30 * wr);
        callout->setTopArrowSkin(arrow("callout-arrow-up", color, alpha, 0.4f));
        callout->setBottomArrowSkin(arrow("callout-arrow-down", color, alpha, 0.3f));
        callout->setLeftArrowSkin(arrow("callout-arrow-left", color, alpha, 0.3f));
        callout->setRightArrowSkin(arrow("callout-arrow-right", color, alpha, 0.3f));
        callout->setArrowGaps(-10 * wr);
        return callout;
    };
}

}  // namespace okey
