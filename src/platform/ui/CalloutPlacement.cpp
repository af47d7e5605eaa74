/*
 * Works out where a callout's body and arrow go for a given origin and bounds, without touching a
 * display object. The side is picked by comparing the room beside the origin with the depth the
 * callout needs there. That side fixes the position away from the origin, and the alignment fixes
 * the one along its edge. Only the position along the edge is pulled back into the bounds, so a
 * callout that fits on no side may stick out.
 */
#include "platform/ui/CalloutPlacement.h"

#include <algorithm>

namespace plat::ui {

namespace {

float clampStart(float v, float lo, float hi, float size) {
    // Keeps [v, v + size] inside [lo, hi]; too large a size sticks to lo.
    if (v + size > hi) v = hi - size;
    // Tested last so that lo wins: in a range of 0 to 100 a size of 120 first gives -20, then 0.
    if (v < lo) v = lo;
    return v;
}

float along(CalloutAlign a, float start, float end, float size) {
    switch (a) {
        case CalloutAlign::Start: return start;
        case CalloutAlign::End: return end - size;
        case CalloutAlign::Center: break;
    }
    return (start + end) / 2 - size / 2;
}

}  // namespace

CalloutPlacement placeCallout(const CalloutPlacementInput& in) {
    std::vector<CalloutSide> sides = in.sides;
    if (sides.empty()) sides = {CalloutSide::Top, CalloutSide::Bottom};

    auto idx = [](CalloutSide s) { return static_cast<std::size_t>(s); };
    auto depth = [&](CalloutSide s) {
        bool vertical = s == CalloutSide::Top || s == CalloutSide::Bottom;
        float body = vertical ? in.bodyHeight : in.bodyWidth;
        float arrow = in.arrowHeight[idx(s)];
        // The arrow gap counts only where there is an arrow. An origin gap of 4, an arrow of 10, a
        // gap of -2 and a body of 100 need 112.
        return in.originGap + arrow + (arrow > 0 ? in.arrowGap[idx(s)] : 0.0f) + body;
    };
    auto room = [&](CalloutSide s) {
        switch (s) {
            case CalloutSide::Top: return in.origin.top() - in.bounds.top();
            case CalloutSide::Bottom: return in.bounds.bottom() - in.origin.bottom();
            case CalloutSide::Left: return in.origin.left() - in.bounds.left();
            case CalloutSide::Right: return in.bounds.right() - in.origin.right();
        }
        return 0.0f;
    };

    CalloutSide side = sides.front();
    bool found = false;
    for (CalloutSide s : sides) {
        if (room(s) >= depth(s)) {
            side = s;
            found = true;
            break;
        }
    }
    if (!found) {
        // No side fits, so the one that falls least short wins: -12 beats -32. The strict
        // comparison below leaves ties with the earlier preference.
        float best = room(side) - depth(side);
        for (CalloutSide s : sides) {
            float spare = room(s) - depth(s);
            if (spare > best) {
                best = spare;
                side = s;
            }
        }
    }

    CalloutPlacement out;
    out.side = side;
    const float aw = in.arrowWidth[idx(side)];
    const float ah = in.arrowHeight[idx(side)];
    const float gap = ah > 0 ? in.arrowGap[idx(side)] : 0.0f;
    const float w = in.bodyWidth, h = in.bodyHeight;
    const Rect& o = in.origin;
    const Rect& b = in.bounds;

    if (side == CalloutSide::Top || side == CalloutSide::Bottom) {
        float x = clampStart(along(in.align, o.left(), o.right(), w), b.left(), b.right(), w);
        float arrowY, bodyY;
        if (side == CalloutSide::Top) {
            arrowY = o.top() - in.originGap - ah;
            bodyY = arrowY - gap - h;
        } else {
            arrowY = o.bottom() + in.originGap;
            bodyY = arrowY + ah + gap;
        }
        out.body = {x, bodyY, w, h};
        if (aw > 0 && ah > 0) {
            float ax = (o.left() + o.right()) / 2 - aw / 2;
            // The arrow aims at the middle of the origin but stays on the body when that was
            // shifted. The inner max keeps the upper limit from dropping below the lower one, as
            // std::clamp requires, when the arrow is wider than the body.
            ax = std::clamp(ax, x, std::max(x, x + w - aw));
            out.arrow = {ax, arrowY, aw, ah};
        }
    } else {
        float y = clampStart(along(in.align, o.top(), o.bottom(), h), b.top(), b.bottom(), h);
        float arrowX, bodyX;
        if (side == CalloutSide::Left) {
            arrowX = o.left() - in.originGap - ah;
            bodyX = arrowX - gap - w;
        } else {
            arrowX = o.right() + in.originGap;
            bodyX = arrowX + ah + gap;
        }
        out.body = {bodyX, y, w, h};
        if (aw > 0 && ah > 0) {
            float ay = (o.top() + o.bottom()) / 2 - aw / 2;
            ay = std::clamp(ay, y, std::max(y, y + h - aw));
            // On the left and right sides the arrow lies on its side: its
            // height runs along x.
            out.arrow = {arrowX, ay, ah, aw};
        }
    }
    return out;
}

}  // namespace plat::ui
