/*
 * Shows a value as a ring made of two half-rings that turn behind fixed half-plane masks. A
 * half-ring at turn 0 fills its mask, and at half a turn it lies wholly outside it and vanishes.
 * The constructor sets masks, rings and shadow around the origin, and setValue() then only changes
 * the two turns.
 */
#include "shell/controls/CircleLoader.h"

#include <cmath>
#include <numbers>

#include "shell/controls/ShellServices.h"
#include "shell/controls/TextureMaskStyle.h"

namespace okey {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float SHADOW_SIDE = 1.215f;

std::unique_ptr<plat::Quad> halfPlane(float radius) {
    auto q = std::make_unique<plat::Quad>(2 * radius, radius, 0xFFFFFF);
    q->setStyle(std::make_unique<TextureMaskStyle>());
    return q;
}
}  // namespace

CircleLoader::CircleLoader(double total, float radius, float rotation) : total_(total) {
    // The negated test also catches NaN.
    if (!(radius > 0) || !std::isfinite(radius)) radius = 0;

    upperMask_ = addChild(halfPlane(radius));
    // The pivot puts this mask above the origin; the lower one, with pivot height 0, lies below
    // it.
    upperMask_->setPivot(radius, radius);
    lowerMask_ = addChild(halfPlane(radius));
    lowerMask_->setPivot(radius, 0);

    upperRing_ = addChild(std::make_unique<plat::Image>(ShellServices::texture("bg_half_circle_top")));
    const float th = upperRing_->quadHeight();
    const float scale = th > 0 ? radius / th : 1;
    upperRing_->setPivot(upperRing_->quadWidth() / 2, th);
    upperRing_->setScale(scale);
    upperRing_->setMask(upperMask_);

    lowerRing_ = addChild(std::make_unique<plat::Image>(ShellServices::texture("bg_half_circle_bottom")));
    const float bh = lowerRing_->quadHeight();
    lowerRing_->setPivot(lowerRing_->quadWidth() / 2, 0);
    lowerRing_->setScaleX(scale);
    // Has its own vertical scale, so the lower half reaches the same radius even if its texture
    // differs in height.
    lowerRing_->setScaleY(bh > 0 ? radius / bh : 1);
    lowerRing_->setMask(lowerMask_);

    innerShadow_ = addChild(std::make_unique<plat::Image>(ShellServices::texture("inner_shadow_circle")));
    innerShadow_->alignPivot();
    const float side = SHADOW_SIDE * upperRing_->width();
    innerShadow_->setWidth(side);
    innerShadow_->setHeight(side);

    setRotation(rotation);
    setValue(0);
}

void CircleLoader::setValue(double v) {
    value_ = v;
    // Stays in force for an unusable total and for values beyond it.
    float upper = PI, lower = PI;  // empty
    if (total_ > 0 && std::isfinite(total_)) {
        double a = v / total_ * 2 * std::numbers::pi;
        if (std::isnan(a)) a = 0;
        const double mag = std::fabs(a);
        // With a total of 10, a value of 2.5 turns the upper half by a quarter and leaves the
        // lower full; 7.5 hides the upper and turns the lower by a quarter.
        if (mag <= std::numbers::pi) {
            upper = static_cast<float>(a);
            lower = 0;
        } else if (mag <= 2 * std::numbers::pi) {
            upper = std::copysign(PI, static_cast<float>(a));
            lower = static_cast<float>(a - std::copysign(std::numbers::pi, a));
        }
    }
    upperRing_->setRotation(upper);
    lowerRing_->setRotation(lower);
}

}  // namespace okey
