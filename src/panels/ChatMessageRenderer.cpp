/*
 * Lays out a chat row once in the constructor and fills it from a ChatLine in commitData(). The
 * avatar stands at the left, with the name and the message on the bubble beside it. The bubble
 * exists only if its texture was found, so code that uses it has to check the pointer.
 */
#include "panels/ChatMessageRenderer.h"

#include <any>

#include "panels/SeatBadge.h"
#include "platform/assets/AssetManager.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "table/TableRecords.h"

namespace okey {

namespace {
constexpr float ROW_HEIGHT = 90;
constexpr float AVATAR_SIDE = 80;
constexpr float BUBBLE_WIDTH = 600;
}  // namespace

// Index 0 also takes the default, and white leaves the bubble's own colours.
uint32_t ChatMessageRenderer::bubbleTint(unsigned index) {
    switch (index) {
        case 1: return 0x0DD258;
        case 2: return 0x6C6701;
        case 3: return 0x6C1F01;
        default: return 0xFFFFFF;
    }
}

ChatMessageRenderer::ChatMessageRenderer() {
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    // At ratio 1 the row is 690 wide: the avatar's 80, a gap of 10 and the bubble's 600.
    setSize(BUBBLE_WIDTH * r + (AVATAR_SIDE + 10) * r, ROW_HEIGHT * r);
    avatar_ = addChild(std::make_unique<plat::ui::ImageLoader>());
    avatar_->setSize(AVATAR_SIDE * r, AVATAR_SIDE * r);
    avatarFailed_ = plat::ScopedConnection(SeatBadge::standInOnError(*avatar_));
    if (auto texture = ShellServices::texture("bg_rounded")) {
        auto bubble = std::make_unique<plat::Image>(texture);
        bubble->setScale9Grid(plat::Rect{16, 16, 14, 14});
        bubble->setSize(BUBBLE_WIDTH * r, ROW_HEIGHT * r);
        bubble->setX((AVATAR_SIDE + 10) * r);
        // Added before the labels so that they are drawn over it.
        bubble_ = addChild(std::move(bubble));
    }
    const float fontSize = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    name_ = addChild(std::make_unique<plat::ui::Label>());
    name_->setFontName("ChunkFive2");
    name_->setFontSize(0.4f * fontSize);
    name_->setFontColor(0xFFFFFF);
    name_->setHAlign(plat::HAlign::Left);
    name_->setX((AVATAR_SIDE + 20) * r);
    name_->setY(4 * r);
    message_ = addChild(std::make_unique<plat::ui::Label>());
    message_->setFontName("ChunkFive2");
    message_->setFontSize(0.5f * fontSize);
    message_->setFontColor(0xFFFFFF);
    message_->setHAlign(plat::HAlign::Left);
    message_->setX((AVATAR_SIDE + 20) * r);
    // At ratio 1 the message starts 36 down, below the name at 4.
    message_->setY(ROW_HEIGHT * r * 0.4f);
}

void ChatMessageRenderer::commitData() {
    // The pointer form of any_cast gives null for another type instead of throwing. The row then
    // keeps what it showed.
    const ChatLine* line = data() ? std::any_cast<ChatLine>(data()) : nullptr;
    if (!line) return;
    SeatBadge::showPhoto(*avatar_, line->avatar);
    name_->setText(PlayerName::plain(line->name));
    message_->setText(line->message);
    if (bubble_) bubble_->setColor(bubbleTint(line->index));
}

}  // namespace okey
