#pragma once
// A modal message with a title, a text and one button (notices, warnings,
// the offer to reconnect). It opens centred over the standard overlay, at
// once, and releases itself when its button closes it.

#include <functional>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/DefaultButton.h"

namespace okey {

class ConfirmPopUp : public plat::ui::LayoutGroup {
public:
    using Callback = std::function<void()>;

    ConfirmPopUp();

    // Opens a new dialog (an open one is never reused) named `name`, so that
    // other code can find it among the pop-ups. Texts are plain text.
    static ConfirmPopUp* show(const std::string& title, const std::string& message, Callback callback = {},
                              const std::string& buttonLabel = "Tamam", const std::string& name = "confirm");

    plat::ui::LayoutGroup* titleGroup = nullptr;
    plat::TextField* titleLabel = nullptr;
    plat::TextField* messageLabel = nullptr;
    plat::ui::LayoutGroup* buttonGroup = nullptr;
    DefaultButton* yesButton = nullptr;
    // Runs before the dialog closes; a missing one is skipped.
    Callback confirmCallback;

private:
    void onYes();

    plat::ScopedConnection yesTriggered_;
};

}  // namespace okey
