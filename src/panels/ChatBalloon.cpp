/*
 * Keeps one label whose box is measured again for each new text. The label starts at 0 by 0, and
 * the constructor's own setText() call gives it its first size. setText() has to undo the wrapping
 * a longer text left behind before it measures.
 */
#include "panels/ChatBalloon.h"

#include <algorithm>

#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"

namespace okey {

ChatBalloon::ChatBalloon() {
    setLayout(std::make_shared<plat::ui::HorizontalLayout>());
    const float size = std::max(6.0f, static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
    auto t = std::make_unique<plat::TextField>(0, 0, "", "ChunkFive1", size, 0xFFFFFF);
    t->setHAlign(plat::HAlign::Left);
    t->setVAlign(plat::VAlign::Top);
    t->setTouchable(false);
    label_ = addChild(std::move(t));
    setText("");
}

ChatBalloon::~ChatBalloon() = default;

const std::string& ChatBalloon::text() const { return label_->text(); }

void ChatBalloon::setText(std::string text) {
    const float maxWidth = MAX_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    // Sized to the words on one line first; past the maximum width the box
    // keeps that width and grows down instead.
    label_->setWordWrap(false);
    label_->setAutoSize(plat::TextAutoSize::Both);
    label_->setText(std::move(text));
    // The width read here is that of the unwrapped text. At a ratio of 0.5 the limit is 280.
    if (label_->width() > maxWidth) {
        label_->setAutoSize(plat::TextAutoSize::Vertical);
        label_->setWordWrap(true);
        label_->setWidth(maxWidth);
    }
    invalidate(plat::ui::Invalidation::LAYOUT);
}

}  // namespace okey
