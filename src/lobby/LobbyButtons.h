#pragma once
// Buttons the lobby's pages share: the back button of the pages.

#include <memory>

#include "shell/controls/ExtButton.h"

namespace okey {

// "btn_back_top" in the current language, 230 x 96 design units (W).
std::unique_ptr<ExtButton> makeBackButton();
// A button with a picture of the asset store as its skin (tinted by state),
// w x h pixels; a missing picture leaves a plain quad of the colour.
std::unique_ptr<ExtButton> makePictureButton(const std::string& texture, float w, float h, uint32_t fallbackColor);

}  // namespace okey
