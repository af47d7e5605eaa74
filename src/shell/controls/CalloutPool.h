#pragma once
// Callout factories of the application's own widgets.

#include <cstdint>

#include "platform/ui/Callout.h"

namespace okey {

class CalloutPool {
public:
    // The chat balloon of the seats: a bubble of one colour at an opacity,
    // arrows of the same tint, no fade.
    static plat::ui::Callout::Factory chatBalloonFactory(uint32_t color, float alpha = 0.8f);
};

}  // namespace okey
