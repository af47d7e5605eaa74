#include "panels/BoardPoint.h"

#include <cmath>

#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
constexpr double LABEL_WIDTH = 110;
constexpr float LINE_HEIGHT = 1.25f;  // of the font size, so the box follows the text
}  // namespace

BoardPoint::BoardPoint() {
    setLayout(std::make_shared<plat::ui::HorizontalLayout>());
    const float size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    auto t = std::make_unique<plat::TextField>(static_cast<float>(LABEL_WIDTH * StaticPool::STAGE_WIDTH_RATIO),
                                               std::ceil(size * LINE_HEIGHT), "0", "ChunkFive1", size, 0xFFFFFF);
    t->setWordWrap(false);
    t->setAutoScale(true);
    t->setHAlign(plat::HAlign::Center);
    t->setVAlign(plat::VAlign::Center);
    t->setTouchable(false);
    label_ = addChild(std::move(t));
}

void BoardPoint::setScore(unsigned score) { label_->setText(std::to_string(score)); }

}  // namespace okey
