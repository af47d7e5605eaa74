/*
 * Builds the sign-in page and places its parts. initialize() creates the background, the logo and
 * a vertical group with the two buttons, whose taps go straight to the sign-in helpers; draw()
 * then centres the logo and the group across the width, one below the other. The logo exists only
 * if the asset store has its picture, so draw() tests the reference before using it.
 */
#include "lobby/EnteranceScreen.h"

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/LinearLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// The button's picture is named by the text table in the current language;
// without the picture the button keeps its size and still works.
std::unique_ptr<ExtButton> signInButton(const std::string& textureName, uint32_t fallbackColor) {
    auto button = std::make_unique<ExtButton>();
    button->setName(textureName);
    // Both sides use the width ratio, so the button keeps its shape: at a ratio of 0.5 its 640 x
    // 132 become 320 x 66.
    const float w = EnteranceScreen::BUTTON_WIDTH * ratio();
    const float h = EnteranceScreen::BUTTON_HEIGHT * ratio();
    if (auto texture = ShellServices::texture(textureName)) {
        auto skin = std::make_unique<plat::Image>(texture);
        skin->setWidth(w);
        skin->setHeight(h);
        button->setDefaultSkin(std::move(skin));
    } else {
        button->setDefaultSkin(std::make_unique<plat::Quad>(w, h, fallbackColor));
    }
    button->setWidth(w);
    button->setHeight(h);
    return button;
}
}  // namespace

EnteranceScreen::EnteranceScreen() { setName(ScreenPool::ENTERANCE_SCREEN); }

void EnteranceScreen::initialize() {
    if (auto bg = ShellServices::texture("bg_lobby")) setBackgroundSkin(std::make_unique<plat::Image>(bg));

    if (auto texture = ShellServices::texture("img_logo")) {
        auto logo = std::make_unique<plat::Image>(texture);
        logo->setTouchable(false);
        logo->setWidth(LOGO_WIDTH * ratio());
        logo->setHeight(LOGO_HEIGHT * ratio());
        logo_ = addChild(std::move(logo));
    }

    auto group = std::make_unique<plat::ui::LayoutGroup>();
    group->setName("buttonsGroup");
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(BUTTON_GAP * ratio());
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    group->setLayout(layout);
    buttonsGroup_ = addChild(std::move(group));

    const auto& buttons = LanguageSelector::ENTERANCE_SCREEN.BUTTONS;
    facebookButton_ = buttonsGroup_->addChild(signInButton(buttons.FACEBOOK_LOGIN.text(), 0x3B5998));
    guestButton_ = buttonsGroup_->addChild(signInButton(buttons.GUEST_LOGIN.text(), 0xF08C00));
    // The handlers capture nothing of the screen and look the helper up at the time of the tap.
    facebookButton_->triggered.add([] { FacebookHelper::getInstance().login(); });
    guestButton_->triggered.add([] { AuthHelper::getInstance().loginAsGuest(); });
}

void EnteranceScreen::draw() {
    plat::ui::LayoutGroup::draw();
    const float w = actualWidth();
    // y runs down the page: at a ratio of 1 the buttons start at 90 + 300 + 60 = 450 with a logo,
    // and at 90 without one.
    float y = LOGO_TOP * ratio();
    if (auto* logo = logo_.get()) {
        logo->setPosition((w - logo->width()) / 2, y);
        y += logo->height() + LOGO_TO_BUTTONS * ratio();
    }
    if (auto* group = buttonsGroup_.get()) {
        // The group gets its width from the buttons through its layout, so it must be validated
        // before that width is read for centring.
        group->validate();
        group->setPosition((w - group->width()) / 2, y);
    }
}

}  // namespace okey
