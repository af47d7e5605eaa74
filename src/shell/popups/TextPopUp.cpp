/*
 * Builds a dark box around one centred line of white text. The constructor sets up the layout, the
 * background and the field once; setText later swaps the text and asks for a new layout pass,
 * which fits the box to it. Without the background picture the text still shows, just with nothing
 * behind it.
 */
#include "shell/popups/TextPopUp.h"

#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
constexpr float PADDING = 30;  // design units, by the width ratio
const plat::Rect BACKGROUND_GRID{20, 20, 24, 24};
}  // namespace

TextPopUp::TextPopUp() {
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setPadding(PADDING * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    setLayout(std::move(layout));
    if (auto texture = ShellServices::texture("bg_rounded")) {
        auto background = std::make_unique<plat::Image>(std::move(texture));
        background->setScale9Grid(BACKGROUND_GRID);
        background->setColor(0x000000);
        setBackgroundSkin(std::move(background));
    }
    auto field = std::make_unique<plat::TextField>(0, 0, "", "ChunkFive1",
                                                   static_cast<float>(1.2 * StaticPool::DEFAULT_FONT_SIZE), 0xFFFFFF);
    // With no wrapping the field grows to the full width of its text, and the box follows it.
    field->setAutoSize(plat::TextAutoSize::Both);
    field->setWordWrap(false);
    textField_ = addChild(std::move(field));
}

void TextPopUp::setText(std::string text) {
    textField_->setText(std::move(text));
    // A text field is no component: tell the layout its size changed.
    invalidate(plat::ui::Invalidation::LAYOUT | plat::ui::Invalidation::SIZE);
}

}  // namespace okey
