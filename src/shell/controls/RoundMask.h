#pragma once
// The round cut of a player's photo: a disc mesh in the square (0, 0, side,
// side), its rim where the "mask_circle" art has it (half a texel of its 128
// inside the square). A convex mesh, so as a mask it clips the photo on the
// CPU: no stencil pass, and the photo stays in the batch of its texture.

#include <memory>

#include "platform/display/Mesh.h"

namespace okey {

std::unique_ptr<plat::Mesh> roundMask(float side);

}  // namespace okey
