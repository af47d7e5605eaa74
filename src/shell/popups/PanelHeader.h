#pragma once
// The header of the full-screen panels (settings, help): a tinted gradient
// bar across the stage with a title and a close button.

#include <cstdint>
#include <string>

#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"

namespace okey {

struct PanelHeader {
    plat::ui::LayoutGroup* group = nullptr;
    plat::Image* background = nullptr;  // null when the picture is missing
    DefaultLabel* title = nullptr;
    ExtButton* closeButton = nullptr;

    // Adds the header to `panel`; the caller wires the close button.
    static PanelHeader build(plat::ui::LayoutGroup& panel, uint32_t tint, const std::string& titleText);
};

}  // namespace okey
