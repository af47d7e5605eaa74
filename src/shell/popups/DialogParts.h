#pragma once
// The looks the message dialogs share: their background, title and message
// fields, and the groups they are laid out in.

#include <memory>
#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"

namespace okey::dialog {

// "bg_popup" as a nine-slice keeping `keepX` texture pixels at the left and
// right and `keepY` at the top and bottom; nullptr when the picture is missing.
std::unique_ptr<plat::DisplayObject> background(float keepX, float keepY);
std::unique_ptr<plat::TextField> title();
std::unique_ptr<plat::TextField> message();
// A group of the whole dialog's width with a horizontal layout.
std::unique_ptr<plat::ui::LayoutGroup> row(plat::ui::HorizontalAlign align);
// The dialog's own vertical layout.
void layOut(plat::ui::LayoutGroup& dialog);

}  // namespace okey::dialog
