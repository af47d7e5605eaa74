#pragma once
// The drawing a render texture has been given and the renderer has not yet
// carried out. Each draw is recorded as a finished draw list at the time of
// the call, so later changes to (or the release of) the drawn object do not
// matter.

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class DrawList;

struct RenderTargetOp {
    enum class Kind { Clear, Draw };
    Kind kind = Kind::Draw;
    uint32_t color = 0;  // Clear: 0xRRGGBB
    float alpha = 0;     // Clear: alpha of the colour
    std::shared_ptr<DrawList> list;
};

class RenderTargetData {
public:
    std::vector<RenderTargetOp> pending;
    // Set by the renderer once the framebuffer has been made and cleared.
    bool initialised = false;
};

}  // namespace plat
