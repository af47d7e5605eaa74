/*
 * Lays out a chat and a gift button side by side and passes their taps on: chat through the
 * panel's own signal, gift through a callback shared by all panels.
 */
#include "game/PanelStandIns.h"

#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// The scale comes from the width alone, so the icon keeps its proportions: a 180 by 90 texture at
// size 90 gets scale 0.5 and becomes 90 by 45. Without a texture a plain square of the full size
// takes its place.
std::unique_ptr<ExtButton> iconButton(const char* name, float size) {
    auto b = std::make_unique<ExtButton>();
    if (auto t = ShellServices::texture(name)) {
        auto icon = std::make_unique<plat::ui::ImageSkin>(t);
        const float scale = t->width() > 0 ? size / t->width() : 1;
        icon->setWidth(t->width() * scale);
        icon->setHeight(t->height() * scale);
        b->setDefaultIcon(std::move(icon));
    } else {
        b->setDefaultSkin(std::make_unique<plat::Quad>(size, size, 0x335533));
    }
    return b;
}

}  // namespace

// --- TablePanelStandIn -------------------------------------------------------

TablePanelStandIn::TablePanelStandIn() {
    const float size = 90 * wr();
    setSize(size * 2.3f, size * 1.1f);
    auto chat = iconButton("btn_chat", size);
    chat->setPosition(0, 0);
    chatButton = addChild(std::move(chat));
    auto gift = iconButton("btn_gift", size);
    gift->setPosition(size * 1.2f, 0);
    giftButton = addChild(std::move(gift));
    giftButton->setEnabled(false);
    taps_ += chatButton->triggered.add([this] { toggledChatButton.dispatch(); });
    // The static callback is read at the tap, so it may be set after the panel is built.
    taps_ += giftButton->triggered.add([] {
        if (openGiftCatalogue) openGiftCatalogue();
    });
}

}  // namespace okey
