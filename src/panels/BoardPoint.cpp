/*
 * Builds a centred score label and the bubble that frames it above the rack. add() creates the
 * pieces once and returns plain pointers to them, while the display tree holds the objects.
 * layOut() has to run after it, since add() gives the bubble neither size nor position, and again
 * when the rack's place changes.
 */
#include "panels/BoardPoint.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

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
    // A score too wide for the label shrinks to fit instead of wrapping.
    t->setWordWrap(false);
    t->setAutoScale(true);
    t->setHAlign(plat::HAlign::Center);
    t->setVAlign(plat::VAlign::Center);
    t->setTouchable(false);
    label_ = addChild(std::move(t));
}

void BoardPoint::setScore(unsigned score) { label_->setText(std::to_string(score)); }

BoardPointCallout BoardPointCallout::add(plat::DisplayObjectContainer& parent) {
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    BoardPointCallout c;
    c.group = parent.addChild(std::make_unique<plat::ui::LayoutGroup>());
    if (auto t = ShellServices::texture("callout-background")) {
        auto bg = std::make_unique<plat::Image>(t);
        bg->setScale9Grid(plat::Rect{14, 14, 4, 3});
        bg->setColor(0x000000);
        c.group->setBackgroundSkin(std::move(bg));
    }
    c.point = c.group->addChild(std::make_unique<BoardPoint>());
    if (auto t = ShellServices::texture("callout-arrow-down")) {
        auto arrow = std::make_unique<plat::Image>(t);
        arrow->setScale(0.4f * r);
        // layOut() finds the arrow by this name. Without the texture there is no arrow, and that
        // step is skipped there.
        arrow->setName("arrow");
        arrow->setColor(0x000000);
        c.group->addChild(std::move(arrow));
    }
    c.group->setTouchable(false);
    return c;
}

float BoardPointCallout::layOut(float rackRight, float inset, float rackTop) const {
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    // Brings the point's size up to date before it is read below.
    point->validate();
    // At ratio 1 a point 110 wide gives max(90, 130) = 130, which leaves 10 free on either side.
    const float cw = std::max(90 * r, point->width() + 20 * r);
    const float ch = std::max(40 * r, point->height() + 10 * r);
    group->setSize(cw, ch);
    point->setPosition((cw - point->width()) / 2, (ch - point->height()) / 2);
    if (auto* arrow = group->getChildByName("arrow")) arrow->setPosition(cw / 2 - arrow->width() / 2, ch);
    // With rackTop 900, ch 40 and ratio 1 the top is 848, so the bubble ends at 888, 12 above the
    // rack.
    const float top = rackTop - ch - 12 * r;
    group->setPosition(rackRight - cw - inset, top);
    return top;
}

}  // namespace okey
