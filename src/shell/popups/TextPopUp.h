#pragma once
// A plain box with one short, large text that a screen shows in a layer of
// its own while it waits (the wait for players, the start countdown). The
// box sizes itself to its text.

#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"

namespace okey {

class TextPopUp : public plat::ui::LayoutGroup {
public:
    TextPopUp();

    const std::string& text() const { return textField_->text(); }
    // Plain text; the box is measured anew for it.
    void setText(std::string text);

    plat::TextField* textField() const { return textField_; }

private:
    plat::TextField* textField_ = nullptr;
};

}  // namespace okey
