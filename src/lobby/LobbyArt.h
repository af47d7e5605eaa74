#pragma once
// Small helpers the lobby's views share: design units of the 1920 x 1080
// screen turned into pixels, and pictures of the asset store by name (none
// when the store has no such picture, so a view stays usable without art).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Geometry.h"
#include "platform/display/Image.h"
#include "shell/StaticPool.h"

namespace okey::lobbyart {

inline float W(float designUnits) { return designUnits * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
inline float H(float designUnits) { return designUnits * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
inline float fontSize(float factor = 1) { return static_cast<float>(StaticPool::DEFAULT_FONT_SIZE) * factor; }

// The picture at its own size, or null.
std::unique_ptr<plat::Image> picture(const std::string& name);
// The picture sized to w x h, or a plain quad of the colour when it is missing.
std::unique_ptr<plat::DisplayObject> pictureOr(const std::string& name, float w, float h, uint32_t fallbackColor);
// A nine-sliced picture: the insets are in texture points from each edge.
std::unique_ptr<plat::Image> slicedPicture(const std::string& name, float left, float top, float right, float bottom);
// A picture stretched over w x h with a black layer of the opacity above
// it, as the full-page backgrounds of the lobby are drawn.
std::unique_ptr<plat::DisplayObject> pageBackground(const std::string& name, float w, float h, float darken);
// Plain digits of a chip amount ("1250000"); a fraction keeps its digits.
std::string chipsText(double chips);

}  // namespace okey::lobbyart
