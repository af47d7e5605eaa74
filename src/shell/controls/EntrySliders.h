#pragma once
// The entry-chip slider, its [-] and [+] step buttons and the hands slider,
// as the settings panel and the table-opening pop-up both show them. Each
// screen keeps its own rule for how the hands move the entry.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Signal.h"

namespace plat {
class DisplayObjectContainer;
}
namespace plat::ui {
class Slider;
}

namespace okey {

class DefaultButton;

namespace entrysliders {

inline constexpr float THUMB_SIZE = 48;  // pixels
inline constexpr float TRACK_PADDING = 25;
inline constexpr uint32_t MIN_TURNS = 1;
inline constexpr uint32_t MAX_TURNS = 10;

// An entry slider at the game's smallest entry (the range of a player with
// no more chips than that), stepping by the game's chip step, coin thumb.
std::unique_ptr<plat::ui::Slider> makeEntrySlider(const std::string& name);

// A hands slider from MIN_TURNS to MAX_TURNS, at the given count.
std::unique_ptr<plat::ui::Slider> makeHandsSlider(double value);

struct StepButtons {
    DefaultButton* minus = nullptr;
    DefaultButton* plus = nullptr;
};
// Adds "minusButton" and "plusButton" to the parent; each moves the slider
// one chip step while it is inside its range.
StepButtons addStepButtons(plat::DisplayObjectContainer& parent, plat::ui::Slider& slider,
                           plat::ConnectionBag& connections);

// Sets a slider's range; the maximum first when the range rises, so that
// the two never cross. The value moves with it without a change event.
void setRange(plat::ui::Slider& slider, double minimum, double maximum);

}  // namespace entrysliders
}  // namespace okey
