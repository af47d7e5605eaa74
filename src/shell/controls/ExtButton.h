#pragma once
// The application's button: a click sound as soon as a touch on it begins
// (whether or not it is then triggered, enabled or not), and the standard
// tints per state on image skins and icons.

#include <cstdint>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/ui/Button.h"

namespace okey {

class ExtButton : public plat::ui::Button {
public:
    static constexpr uint32_t SKIN_DOWN = 0x757575;
    static constexpr uint32_t SKIN_UP = 0xFFFFFF;
    static constexpr uint32_t SKIN_DISABLED = 0xDEDEDE;
    static constexpr uint32_t ICON_DOWN = 0x757575;
    static constexpr uint32_t ICON_UP = 0xFFFFFF;
    static constexpr uint32_t ICON_DISABLED = 0x757575;

    ExtButton();

    // Image skins get the skin tints, image icons the icon tints; anything
    // else is set as it is.
    void setDefaultSkin(std::unique_ptr<plat::DisplayObject> skin) override;
    void setDefaultIcon(std::unique_ptr<plat::DisplayObject> icon) override;

private:
    plat::ScopedConnection click_;
};

}  // namespace okey
