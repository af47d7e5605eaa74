#pragma once
// The drawers container of the table menu: it lies over the whole table and
// takes touches only while its right drawer is open, so the table beneath
// gets every touch while the menu is closed.

#include "platform/core/Signal.h"
#include "platform/ui/Drawers.h"

namespace okey {

class StickDrawer : public plat::ui::Drawers {
public:
    static constexpr std::uint32_t OVERLAY_COLOR = 0x000000;
    static constexpr float OVERLAY_ALPHA = 0.4f;

    // Untouchable at first, with the dimming of an open menu.
    StickDrawer();

private:
    plat::ConnectionBag connections_;
};

}  // namespace okey
