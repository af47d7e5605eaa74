#pragma once
// The look every control of a kind takes unless it is given its own,
// installed once when the assets are loaded: labels and tab buttons through
// the toolkit's global styles; toggle switches and sliders, which the
// toolkit makes without a global style, through the two style functions
// that whoever creates one calls.

#include <memory>

#include "platform/ui/TextFormat.h"

namespace plat::ui {
class Button;
class Slider;
class ToggleSwitch;
}  // namespace plat::ui

namespace okey {

class GlobalStyles {
public:
    static constexpr uint32_t THUMB_COLOR = 0x999999;
    static constexpr uint32_t THUMB_SELECTED_COLOR = 0x00FF00;
    static constexpr float TRACK_MARGIN = 20;
    static constexpr float SLIDER_THUMB_SIZE = 56;
    static constexpr uint32_t TAB_COLOR = 0x000000;
    static constexpr uint32_t TAB_SELECTED_COLOR = 0x454545;
    static constexpr uint32_t TAB_TEXT_COLOR = 0x999999;
    static constexpr uint32_t TAB_SELECTED_TEXT_COLOR = 0xFFFFFF;

    static inline bool installed = false;

    // Labels: "ChunkFive1" at DEFAULT_FONT_SIZE, white, left-aligned; tabs as below.
    static void install();
    static plat::ui::TextFormat labelFormat();

    // No texts; the thumb "thumb" tinted 0x999999, green while selected;
    // 20-point margins; the track "track_gray".
    static void styleToggleSwitch(plat::ui::ToggleSwitch& toggle);
    // The thumb "thumb" at 56 x 56; the track "track_gray" stretched with its
    // ends kept (64 points left and right, 24 top and bottom); 20-point ends.
    static void styleSlider(plat::ui::Slider& slider);
    // A toggle 1 point wide (the bar stretches it) and 120 design units high,
    // black, 0x454545 when selected, its text grey and white when selected.
    static std::unique_ptr<plat::ui::Button> makeTab();
};

}  // namespace okey
