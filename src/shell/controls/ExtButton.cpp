/*
 * Adds sound and state tints to the platform button by hooking its touch signal and overriding its
 * two setters. Each setter colours the object it is given if that is an image skin, then passes
 * ownership on to the base class.
 */
#include "shell/controls/ExtButton.h"

#include "platform/ui/ImageSkin.h"
#include "shell/controls/ShellServices.h"

namespace okey {

using plat::ui::ButtonState;
using plat::ui::ImageSkin;

ExtButton::ExtButton() {
    click_ = touchBegan.add([](const plat::Touch&) { ShellServices::playEffect(ShellServices::CLICK_1); });
}

void ExtButton::setDefaultSkin(std::unique_ptr<plat::DisplayObject> skin) {
    // The tints are applied while the skin is still held here; after the move below the pointer is
    // null. A null skin fails the cast and skips them.
    if (auto* image = dynamic_cast<ImageSkin*>(skin.get())) {
        image->setColorForState(ButtonState::Down, SKIN_DOWN);
        image->setColorForState(ButtonState::Up, SKIN_UP);
        image->setColorForState(ButtonState::Disabled, SKIN_DISABLED);
    }
    Button::setDefaultSkin(std::move(skin));
}

void ExtButton::setDefaultIcon(std::unique_ptr<plat::DisplayObject> icon) {
    if (auto* image = dynamic_cast<ImageSkin*>(icon.get())) {
        image->setColorForState(ButtonState::Down, ICON_DOWN);
        image->setColorForState(ButtonState::Up, ICON_UP);
        image->setColorForState(ButtonState::Disabled, ICON_DISABLED);
    }
    Button::setDefaultIcon(std::move(icon));
}

}  // namespace okey
