/*
 * Shows a quick message's picture on a button and passes a tap on as the owning list's
 * itemTriggered, with this entry's index. The index is read at the time of the tap, so it follows
 * the entry the renderer shows then.
 */
#include "panels/ChatButtonRenderer.h"

#include <any>

#include "platform/display/Image.h"
#include "platform/ui/List.h"
#include "platform/assets/AssetManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
constexpr float PICTURE_WIDTH = 315;
}

ChatButtonRenderer::ChatButtonRenderer() {
    button_ = addChild(std::make_unique<ExtButton>());
    tap_ = plat::ScopedConnection(button_->triggered.add([this] {
        if (owner() && data()) owner()->itemTriggered.dispatch(index());
    }));
}

void ChatButtonRenderer::commitData() {
    const QuickMessage* quick = data() ? std::any_cast<QuickMessage>(data()) : nullptr;
    // Committing the same picture again builds no new icon.
    if (!quick || quick->picture == picture_) return;
    picture_ = quick->picture;
    auto texture = ShellServices::texture(picture_);
    if (!texture) return;
    auto icon = std::make_unique<plat::Image>(texture);
    const float w = PICTURE_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    // Keeps the picture's proportions: at ratio 1 a 630 x 172 texture becomes 315 x 86. A texture
    // without width gives a square, which avoids dividing by zero.
    const float h = texture->width() > 0 ? w * texture->height() / texture->width() : w;
    icon->setSize(w, h);
    button_->setSize(w, h);
    setSize(w, h);
    button_->setDefaultIcon(std::move(icon));
}

}  // namespace okey
