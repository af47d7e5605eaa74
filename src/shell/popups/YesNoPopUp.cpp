/*
 * Assembles the whole dialog in the constructor, then lets show fill in the texts and callbacks
 * before the pop-up manager takes it over. A press on yes or no goes through answer, which runs
 * the callback and then closes; the close button goes straight to close. Both paths first ask the
 * manager whether the dialog is still open, so a press that arrives after closing does nothing.
 */
#include "shell/popups/YesNoPopUp.h"

#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/popups/DialogParts.h"

namespace okey {

namespace {
constexpr float CLOSE_SIZE = 90;   // design units, by the height ratio
constexpr float CLOSE_INSET = 20;  // from the top right corner
}  // namespace

YesNoPopUp::YesNoPopUp() {
    dialog::layOut(*this);
    if (auto bg = dialog::background(40, 30)) setBackgroundSkin(std::move(bg));
    titleGroup = addChild(dialog::row(plat::ui::HorizontalAlign::Left));
    titleLabel = titleGroup->addChild(dialog::title());
    messageLabel = addChild(dialog::message());
    buttonGroup = addChild(dialog::row(plat::ui::HorizontalAlign::Center));
    yesButton = buttonGroup->addChild(std::make_unique<DefaultButton>());
    yesButton->setColor("green");
    noButton = buttonGroup->addChild(std::make_unique<DefaultButton>());
    noButton->setColor("red");

    closeButton = addChild(std::make_unique<ExtButton>());
    // Kept out of the vertical layout, where it would take a row below the buttons; draw places it
    // instead.
    closeButton->setIncludeInLayout(false);
    if (auto texture = ShellServices::texture("btn_close")) {
        auto skin = std::make_unique<plat::ui::ImageSkin>(std::move(texture));
        const float side = CLOSE_SIZE * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
        skin->setWidth(side);
        skin->setHeight(side);
        closeButton->setDefaultSkin(std::move(skin));
    }
    closeButton->setVisible(false);

    // The handlers read the callback fields at the time of the press, so show can fill them after
    // construction.
    connections_ += yesButton->triggered.add([this] { answer(yesCallback); });
    connections_ += noButton->triggered.add([this] { answer(noCallback); });
    connections_ += closeButton->triggered.add([this] { close(); });
}

YesNoPopUp* YesNoPopUp::show(const std::string& title, const std::string& message, Callback yesCallback,
                             Callback noCallback, const std::string& yesLabel, const std::string& noLabel,
                             bool showCancelButton) {
    auto popUp = std::make_unique<YesNoPopUp>();
    popUp->setShowCancelButton(showCancelButton);
    popUp->titleLabel->setText(title);
    popUp->messageLabel->setText(message);
    popUp->yesButton->setLabel(yesLabel);
    popUp->noButton->setLabel(noLabel);
    popUp->yesCallback = std::move(yesCallback);
    popUp->noCallback = std::move(noCallback);
    // The manager owns the dialog from here on; the returned pointer is good only until the dialog
    // closes.
    return plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true);
}

void YesNoPopUp::setShowCancelButton(bool show) {
    showCancelButton_ = show;
    closeButton->setVisible(show);
    closeButton->setTouchable(show);
}

void YesNoPopUp::answer(const Callback& callback) {
    if (!plat::ui::PopUpManager::instance().isPopUp(this)) return;  // already closed
    plat::DisplayRef<YesNoPopUp> self(this);
    Callback copy = callback;  // the callback may release the dialog's fields
    if (copy) copy();
    // The callback may itself have closed and destroyed this dialog; the reference is then empty
    // and close must not run.
    if (self) close();
}

void YesNoPopUp::close() {
    auto& manager = plat::ui::PopUpManager::instance();
    if (manager.isPopUp(this)) manager.removePopUp(this);
}

void YesNoPopUp::draw() {
    LayoutGroup::draw();
    const float inset = CLOSE_INSET * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    closeButton->validate();
    // With a ratio of 1, a button 90 wide in a dialog 800 wide lands at x = 800 - 90 - 20 = 690, y
    // = 20.
    closeButton->setPosition(actualWidth() - closeButton->width() - inset, inset);
}

}  // namespace okey
