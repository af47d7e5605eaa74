/*
 * Renders a tinted layer into a half-size buffer, erases soft ovals from it and shows the result
 * as its own image, doubled in size by create(). The holes are kept in a list so that redraw() can
 * rebuild the whole buffer after each change.
 */
#include "shell/tour/Spotlight.h"

#include <algorithm>
#include <cmath>

namespace okey {

namespace {
// Rounds down but never below 1, so a zero size still gives a valid buffer: 1081 becomes 540, 0
// becomes 1.
float half(float v) { return std::max(1.0f, std::floor(v / 2)); }
}  // namespace

Spotlight::Spotlight(float width, float height)
    : plat::Image(nullptr),
      coveredWidth_(width),
      coveredHeight_(height),
      buffer_(std::make_unique<plat::RenderTexture>(half(width), half(height))) {
    setTexture(buffer_->texture());
    readjustSize();
    setTouchable(false);
}

Spotlight::~Spotlight() = default;

std::shared_ptr<plat::Texture> Spotlight::holeTexture() {
    constexpr int N = HOLE_SIZE;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float dx = (x + 0.5f - N / 2.0f) / (N / 2.0f);
            const float dy = (y + 0.5f - N / 2.0f) / (N / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opaque out to half the radius, then a smooth fall to nothing at the rim.
            float t = std::clamp((1.0f - r) / 0.5f, 0.0f, 1.0f);
            // Smoothstep: at 0.75 of the radius t is 0.5 and stays 0.5, giving a byte of 128.
            t = t * t * (3 - 2 * t);
            const auto a = static_cast<uint8_t>(std::lround(t * 255));
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * N + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;  // premultiplied white
        }
    }
    return plat::Texture::fromPixels(N, N, std::move(rgba));
}

Spotlight& Spotlight::create(float alpha, uint32_t color, bool touchable) {
    alpha_ = alpha;
    overlay_ = std::make_unique<plat::Quad>(half(coveredWidth_), half(coveredHeight_), color);
    redraw();
    setTouchable(touchable);
    setScale(2);
    return *this;
}

void Spotlight::addSpot(float x, float y, float width, float height) {
    auto hole = std::make_unique<plat::Image>(holeTexture());
    hole->setScale9Grid(HOLE_GRID);
    hole->setTextureSmoothing(plat::TextureSmoothing::Trilinear);
    if (width > 0) hole->setWidth(width / 2);
    if (height > 0) hole->setHeight(height / 2);
    // Uses the hole's final size, so it comes after the resizing. For x 200 and width 100 the hole
    // starts at 75 and is 50 wide, which scale 2 shows as 150 to 250.
    hole->setPosition(x / 2 - hole->width() / 2, y / 2 - hole->height() / 2);
    holes_.push_back(std::move(hole));
    redraw();
}

void Spotlight::redraw() {
    if (!buffer_) return;
    buffer_->clear();
    if (overlay_) buffer_->draw(*overlay_, std::nullopt, alpha_);
    // Erase removes what is already drawn, so the holes must follow the overlay.
    for (const auto& hole : holes_) buffer_->draw(*hole, std::nullopt, 1, plat::BlendMode::Erase);
}

void Spotlight::dispose() {
    // Without its buffer the image would draw as a plain white quad.
    setVisible(false);
    setTexture(nullptr);
    buffer_.reset();
    overlay_.reset();
    holes_.clear();
}

}  // namespace okey
