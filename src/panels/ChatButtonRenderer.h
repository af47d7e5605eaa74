#pragma once
// One quick message of the chat panel: a picture button whose tap counts as
// a tap on its list entry.

#include <string>

#include "panels/QuickMessages.h"
#include "platform/core/Signal.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"
#include "shell/controls/ExtButton.h"

namespace okey {

class ChatButtonRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    ChatButtonRenderer();
    ExtButton& button() { return *button_; }

protected:
    void commitData() override;

private:
    ExtButton* button_ = nullptr;
    std::string picture_;
    plat::ScopedConnection tap_;
};

}  // namespace okey
