#pragma once
// The application-wide look of callouts (the speech bubbles of the guided
// tour, the lobby and the panels): a dark panel inside a light rim, arrows
// of the rim's tint, a fade-in each time one is shown.

#include <memory>

#include "platform/ui/Callout.h"

namespace okey {

class StyleHelper {
public:
    static constexpr uint32_t RIM_COLOR = 0xEBEDEE;
    static constexpr uint32_t PANEL_COLOR = 0x333333;
    static constexpr double FADE_IN = 0.5;

    // Installs the global callout factory; once, when the assets are in.
    static void setStyles();
    // One callout in that look (what the global factory makes).
    static std::unique_ptr<plat::ui::Callout> makeCallout();
};

}  // namespace okey
