#pragma once
// A modal question with a title, a text, a yes and a no button and an
// optional close button that answers neither. It opens centred over the
// standard overlay, at once, and releases itself when it closes.

#include <functional>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"

namespace okey {

class YesNoPopUp : public plat::ui::LayoutGroup {
public:
    using Callback = std::function<void()>;

    YesNoPopUp();

    // Opens a new dialog under the toolkit's default name. Texts are plain text.
    static YesNoPopUp* show(const std::string& title, const std::string& message, Callback yesCallback,
                            Callback noCallback = {}, const std::string& yesLabel = "Evet",
                            const std::string& noLabel = "Hayır", bool showCancelButton = false);

    bool showCancelButton() const { return showCancelButton_; }
    void setShowCancelButton(bool show);

    plat::ui::LayoutGroup* titleGroup = nullptr;
    plat::TextField* titleLabel = nullptr;
    plat::TextField* messageLabel = nullptr;
    plat::ui::LayoutGroup* buttonGroup = nullptr;
    DefaultButton* yesButton = nullptr;
    DefaultButton* noButton = nullptr;
    ExtButton* closeButton = nullptr;
    // Run before the dialog closes; missing ones are skipped.
    Callback yesCallback;
    Callback noCallback;

protected:
    void draw() override;

private:
    void answer(const Callback& callback);
    void close();

    bool showCancelButton_ = false;
    plat::ConnectionBag connections_;
};

}  // namespace okey
