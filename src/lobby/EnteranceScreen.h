#pragma once
// The first screen of a player who is not signed in: the game's picture and
// two ways in, the social sign-in first and the guest sign-in second. The
// sign-in services do the work; their success makes the lobby the root.
// Both buttons stay enabled: the services ignore a tap while a sign-in is
// on its way.

#include "platform/display/DisplayRef.h"
#include "platform/ui/LayoutGroup.h"

namespace plat {
class Image;
}

namespace okey {

class ExtButton;

class EnteranceScreen : public plat::ui::LayoutGroup {
public:
    // Sizes in design units of the 1920 x 1080 screen.
    static constexpr float BUTTON_WIDTH = 640;
    static constexpr float BUTTON_HEIGHT = 132;
    static constexpr float BUTTON_GAP = 36;
    static constexpr float LOGO_WIDTH = 640;
    static constexpr float LOGO_HEIGHT = 300;
    static constexpr float LOGO_TOP = 90;
    static constexpr float LOGO_TO_BUTTONS = 60;

    EnteranceScreen();

    plat::ui::LayoutGroup* buttonsGroup() const { return buttonsGroup_.get(); }
    ExtButton* facebookButton() const { return facebookButton_.get(); }
    ExtButton* guestButton() const { return guestButton_.get(); }

protected:
    void initialize() override;
    void draw() override;

private:
    plat::DisplayRef<plat::Image> logo_;
    plat::DisplayRef<plat::ui::LayoutGroup> buttonsGroup_;
    plat::DisplayRef<ExtButton> facebookButton_;
    plat::DisplayRef<ExtButton> guestButton_;
};

}  // namespace okey
