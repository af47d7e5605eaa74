/*
 * Builds a one-button dialog from the shared dialog parts and runs it through the pop-up manager.
 * The constructor sets up the whole tree with empty texts, show fills it in and gives it to the
 * manager, and the button leads to onYes, which calls back and then closes. The manager owns the
 * open dialog, so the pointer from show is good only until it closes.
 */
#include "shell/popups/ConfirmPopUp.h"

#include "platform/ui/PopUpManager.h"
#include "shell/popups/DialogParts.h"

namespace okey {

ConfirmPopUp::ConfirmPopUp() {
    dialog::layOut(*this);
    // Without the picture the dialog opens with no background but still works.
    if (auto bg = dialog::background(80, 60)) setBackgroundSkin(std::move(bg));
    titleGroup = addChild(dialog::row(plat::ui::HorizontalAlign::Left));
    titleLabel = titleGroup->addChild(dialog::title());
    messageLabel = addChild(dialog::message());
    buttonGroup = addChild(dialog::row(plat::ui::HorizontalAlign::Center));
    yesButton = buttonGroup->addChild(std::make_unique<DefaultButton>());
    yesButton->setColor("green");
    yesTriggered_ = yesButton->triggered.add([this] { onYes(); });
}

ConfirmPopUp* ConfirmPopUp::show(const std::string& title, const std::string& message, Callback callback,
                                 const std::string& buttonLabel, const std::string& name) {
    auto popUp = std::make_unique<ConfirmPopUp>();
    popUp->setName(name);
    // The texts go in before the dialog is handed over, so it is first laid out with its real
    // content.
    popUp->titleLabel->setText(title);
    popUp->messageLabel->setText(message);
    popUp->yesButton->setLabel(buttonLabel);
    popUp->confirmCallback = std::move(callback);
    return plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true);
}

void ConfirmPopUp::onYes() {
    auto& manager = plat::ui::PopUpManager::instance();
    // Guards against a second press, which would otherwise run the callback twice.
    if (!manager.isPopUp(this)) return;  // already closed
    // A copy: the callback may replace the field or release the dialog.
    plat::DisplayRef<ConfirmPopUp> self(this);
    Callback callback = confirmCallback;
    if (callback) callback();
    // The reference is tested first because the callback may have destroyed this dialog; the
    // second test covers one that is alive but has already been closed.
    if (self && manager.isPopUp(this)) manager.removePopUp(this);
}

}  // namespace okey
