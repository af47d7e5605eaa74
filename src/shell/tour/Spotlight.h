#pragma once
// A dim layer over the screen with soft-edged holes cut out of it. It is
// drawn at half resolution into a buffer shown at scale 2 and redrawn only
// when a hole is added. By default it takes no touches, so the screen
// beneath stays usable through it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"

namespace okey {

class Spotlight : public plat::Image {
public:
    // The oval's nine-slice centre, in its image pixels: the soft rim keeps
    // its width however far a hole is stretched.
    static constexpr plat::Rect HOLE_GRID{16, 16, 32, 32};
    static constexpr int HOLE_SIZE = 64;

    Spotlight(float width, float height);
    ~Spotlight() override;

    Spotlight& create(float alpha = 0.7f, uint32_t color = 0x333333, bool touchable = false);
    // A hole centred on the stage point (x, y), sized in stage pixels when
    // the sizes are above 0, else the oval's own size.
    void addSpot(float x, float y, float width = 0, float height = 0);
    void dispose();

    float coveredWidth() const { return coveredWidth_; }
    float coveredHeight() const { return coveredHeight_; }
    // The holes as drawn into the buffer (half-resolution coordinates).
    const std::vector<std::unique_ptr<plat::Image>>& holes() const { return holes_; }
    plat::RenderTexture* buffer() const { return buffer_.get(); }

    // The embedded oval: opaque inside, fading out towards its rim.
    static std::shared_ptr<plat::Texture> holeTexture();

private:
    void redraw();

    float coveredWidth_;
    float coveredHeight_;
    float alpha_ = 0.7f;
    std::unique_ptr<plat::RenderTexture> buffer_;
    std::unique_ptr<plat::Quad> overlay_;
    std::vector<std::unique_ptr<plat::Image>> holes_;
};

}  // namespace okey
