#pragma once
// A ring that empties clockwise as its value runs from 0 to its total: two
// half-rings, each clipped by a half-plane mask, turn about the centre (the
// container's origin). The turn clock draws its countdown with it.

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

namespace okey {

class CircleLoader : public plat::Sprite {
public:
    // rotation turns the whole ring (radians, clockwise).
    CircleLoader(double total, float radius, float rotation = 0);

    double total() const { return total_; }
    double value() const { return value_; }
    // Full at 0, half at total / 2 (the lower half of the unturned ring),
    // empty from total on. A total of 0 or less has no time to show: the
    // ring is empty whatever the value.
    void setValue(double v);

    // The turns last applied, for checks.
    float upperTurn() const { return upperRing_->rotation(); }
    float lowerTurn() const { return lowerRing_->rotation(); }

private:
    double total_;
    double value_ = 0;
    plat::Quad* upperMask_ = nullptr;
    plat::Quad* lowerMask_ = nullptr;
    plat::Image* upperRing_ = nullptr;
    plat::Image* lowerRing_ = nullptr;
    plat::Image* innerShadow_ = nullptr;
};

}  // namespace okey
