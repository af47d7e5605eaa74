#pragma once
// Where a callout stands against its origin: the side is the first of the
// preferred ones on which the whole callout (body, arrow and gaps) fits in
// the bounds; when none fits, the preferred side with the most room. Plain
// geometry, in stage coordinates.

#include <array>
#include <vector>

#include "platform/display/Geometry.h"

namespace plat::ui {

// The side of the origin the callout stands on.
enum class CalloutSide { Top = 0, Right, Bottom, Left };

// Alignment of the callout's body against the origin along the origin's
// edge: Start is left (on the top and bottom sides) or top (on the sides).
enum class CalloutAlign { Start, Center, End };

struct CalloutPlacementInput {
    Rect origin;
    Rect bounds;
    float bodyWidth = 0;
    float bodyHeight = 0;
    // Per side of the origin (indexed by CalloutSide): the arrow drawn for it
    // (width across the edge, height away from it, 0 x 0 for none) and the gap
    // between arrow and body, which may be negative (the arrow overlaps it).
    std::array<float, 4> arrowWidth{};
    std::array<float, 4> arrowHeight{};
    std::array<float, 4> arrowGap{};
    // Between the origin and the arrow's tip.
    float originGap = 0;
    CalloutAlign align = CalloutAlign::Center;
    std::vector<CalloutSide> sides;  // in order of preference; empty = top, bottom
};

struct CalloutPlacement {
    CalloutSide side = CalloutSide::Top;
    Rect body;
    Rect arrow;  // empty when the side has no arrow
};

CalloutPlacement placeCallout(const CalloutPlacementInput& in);

}  // namespace plat::ui
