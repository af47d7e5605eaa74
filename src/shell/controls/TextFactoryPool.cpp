/*
 * Hands out a function that builds labels, so a widget can make its own when it needs one; the
 * closure keeps the width by value and stays valid after the call returns.
 */
#include "shell/controls/TextFactoryPool.h"

#include "shell/StaticPool.h"

namespace okey {

TextFactoryPool::LabelFactory TextFactoryPool::bonusLabelFactory(float width) {
    return [width] {
        auto label = std::make_unique<plat::ui::Label>();
        label->setFontName("ChunkFive1");
        label->setFontSize(static_cast<float>(0.9 * StaticPool::DEFAULT_FONT_SIZE));
        label->setFontColor(0xFFFFFF);
        label->setHAlign(plat::HAlign::Center);
        label->setWordWrap(true);
        // The wrap needs a fixed width: for a width of 300 the lines break at 150.
        label->setExplicitWidth(width / 2);
        return label;
    };
}

}  // namespace okey
