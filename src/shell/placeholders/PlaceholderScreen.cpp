/*
 * Shows the screen id as text across the whole screen: initialize creates the text field with no
 * size, and draw gives it the screen's size on each pass.
 */
#include "shell/placeholders/PlaceholderScreen.h"

#include "platform/display/TextField.h"
#include "shell/StaticPool.h"

namespace okey {

PlaceholderScreen::PlaceholderScreen(std::string screenId) : screenId_(std::move(screenId)) { setName(screenId_); }

void PlaceholderScreen::initialize() {
    auto text = std::make_unique<plat::TextField>(0.0f, 0.0f, screenId_, "ChunkFive1",
                                                  static_cast<float>(StaticPool::DEFAULT_FONT_SIZE), 0xFFFFFF);
    text->setTouchable(false);
    title_ = plat::DisplayObjectContainer::addChild(std::move(text));
}

void PlaceholderScreen::draw() {
    // The base class draws first, so that the size read below is the one it has settled.
    plat::ui::LayoutGroup::draw();
    if (auto* t = title_.get()) {
        t->setWidth(actualWidth());
        t->setHeight(actualHeight());
    }
}

}  // namespace okey
