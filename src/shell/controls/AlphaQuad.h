#pragma once
// A solid rectangle made at a given opacity: overlays that only catch
// touches (opacity 0), the dimming of waits, panel backgrounds, tab skins.

#include <cstdint>

#include "platform/display/Quad.h"

namespace okey {

class AlphaQuad : public plat::Quad {
public:
    AlphaQuad(float width, float height, uint32_t color, float alpha) : plat::Quad(width, height, color) {
        setAlpha(alpha);
    }
};

}  // namespace okey
