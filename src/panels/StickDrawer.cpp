#include "panels/StickDrawer.h"

namespace okey {

StickDrawer::StickDrawer() {
    setTouchable(false);
    setOverlay(OVERLAY_COLOR, OVERLAY_ALPHA);
    // Touchable once a movement has ended with the drawer open, and not
    // before: the table keeps its touches while the menu slides.
    connections_ += openComplete.add([this] { setTouchable(isRightDrawerOpen()); });
    connections_ += closeComplete.add([this] { setTouchable(isRightDrawerOpen()); });
}

}  // namespace okey
