/*
 * Turns touches on a picture into a pressed look and a triggered signal; the look comes from
 * padding, which leaves the picture less room inside its box.
 */
#include "shell/controls/ImageButton.h"

#include "shell/StaticPool.h"

namespace okey {

ImageButton::ImageButton() {
    touch_ = touch.add([this](plat::TouchEvent& e) { onTouch(e); });
}

plat::DisplayObject* ImageButton::hitTestContent(plat::Point local, plat::HitMode mode) {
    if (auto* hit = ImageLoader::hitTestContent(local, mode)) return hit;
    // The right and bottom edges lie outside: at a width of 100, x = 99.9 hits and x = 100 misses.
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < actualWidth() && local.y < actualHeight();
    return inside ? this : nullptr;
}

void ImageButton::onTouch(plat::TouchEvent& e) {
    const plat::Touch* t = e.getTouch(this);
    if (!t) return;
    if (t->phase == plat::TouchPhase::Began) {
        setPadding(2 * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
        return;
    }
    // The padding is cleared before listeners run, so they find the picture at full size.
    setPadding(0);
    if (t->phase == plat::TouchPhase::Ended) triggered.dispatch();
}

}  // namespace okey
