#pragma once
// A plain stand-in for the table's information panel, which the panels
// library does not have yet: its chat and gift buttons and the chat toggle
// signal the table screen uses, so that the table lays out and plays.

#include <functional>

#include "platform/core/Signal.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

// The table's information panel: the chat and gift buttons.
class TablePanelStandIn : public LayoutGroupInject {
public:
    TablePanelStandIn();

    // Opens the gift catalogue on a tap of the gift button; set by the
    // application (the catalogue lives above the table).
    static inline std::function<void()> openGiftCatalogue;

    plat::Signal<> toggledChatButton;
    ExtButton* chatButton = nullptr;
    ExtButton* giftButton = nullptr;

private:
    plat::ConnectionBag taps_;
};

}  // namespace okey
