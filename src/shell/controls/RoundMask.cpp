#include "shell/controls/RoundMask.h"

namespace okey {

std::unique_ptr<plat::Mesh> roundMask(float side) {
    constexpr float RIM_INSET = 0.5f / 128;  // of the side, as the art draws it
    const float inset = side * RIM_INSET;
    auto disc = plat::Mesh::ellipse(side - 2 * inset, side - 2 * inset);
    disc->setPosition(inset, inset);
    return disc;
}

}  // namespace okey
