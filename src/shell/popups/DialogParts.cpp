/*
 * Makes the common pieces of the application's dialogs: background, title, message, rows and the
 * outer column. A dialog calls layOut on itself and then adds the pieces from top to bottom. The
 * widths depend on one another: layOut fixes the dialog's width from MESSAGE_WIDTH, the message
 * takes exactly that width, and rows stretch to fill it. Measures are in design units, turned into
 * stage units when a piece is made.
 */
#include "shell/popups/DialogParts.h"

#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey::dialog {

namespace {
// Functions and not constants, so the ratios are read afresh for each piece built.
float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
constexpr float MESSAGE_WIDTH = 900;  // design units, by the width ratio
}  // namespace

std::unique_ptr<plat::DisplayObject> background(float keepX, float keepY) {
    auto texture = ShellServices::texture("bg_popup");
    if (!texture) return nullptr;
    // Read before the texture is moved into the image, which leaves this pointer null.
    const float w = texture->width(), h = texture->height();
    auto image = std::make_unique<plat::Image>(std::move(texture));
    // keepX and keepY are the margins that do not stretch. A 200 x 150 picture with margins 80 and
    // 60 has a 40 x 30 middle; one narrower than 160 gets a middle of width 0 instead of a
    // negative one.
    image->setScale9Grid(plat::Rect{keepX, keepY, std::max(0.0f, w - 2 * keepX), std::max(0.0f, h - 2 * keepY)});
    // The picture is drawn for the design screen: its corners shrink with it.
    image->setScale(hr());
    return image;
}

std::unique_ptr<plat::TextField> title() {
    auto f = std::make_unique<plat::TextField>(0, 0, "", "ChunkFive1",
                                               static_cast<float>(1.05 * StaticPool::DEFAULT_FONT_SIZE), 0xDEDEDE);
    // The field starts at 0 x 0 and takes its size from its text, on one line since wrapping is
    // off.
    f->setAutoSize(plat::TextAutoSize::Both);
    f->setWordWrap(false);
    f->setHAlign(plat::HAlign::Left);
    f->setVAlign(plat::VAlign::Top);
    return f;
}

std::unique_ptr<plat::TextField> message() {
    // The width is fixed and the height starts at 0: long text wraps at this width, and the field
    // grows downwards to hold the lines.
    auto f = std::make_unique<plat::TextField>(MESSAGE_WIDTH * wr(), 0, "", "ChunkFive1",
                                               static_cast<float>(StaticPool::DEFAULT_FONT_SIZE), 0xFFFFFF);
    f->setAutoSize(plat::TextAutoSize::Vertical);
    f->setWordWrap(true);
    f->setHAlign(plat::HAlign::Left);
    f->setVAlign(plat::VAlign::Top);
    f->setLeading(10 * hr());
    return f;
}

std::unique_ptr<plat::ui::LayoutGroup> row(plat::ui::HorizontalAlign align) {
    auto group = std::make_unique<plat::ui::LayoutGroup>();
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setGap(40 * wr());
    layout->setHorizontalAlign(align);
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    group->setLayout(std::move(layout));
    auto data = std::make_shared<plat::ui::PercentLayoutData>();
    // The row spans its parent's width, which gives the alignment something to work in; a row as
    // narrow as its content would make Left and Center look the same.
    data->setPercentWidth(100);
    group->setLayoutData(std::move(data));
    return group;
}

void layOut(plat::ui::LayoutGroup& dialog) {
    // Used for both the side padding and the total width: 900 + 2 * 80 = 1060 units, of which the
    // padding leaves exactly 900 for the message. Change one use without the other and the message
    // no longer fits its column.
    constexpr float SIDE = 80;
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setPadding(plat::ui::Padding{60 * hr(), SIDE * wr(), 60 * hr(), SIDE * wr()});
    // A fixed width lets the rows span it, so the buttons sit in the middle.
    dialog.setExplicitWidth((MESSAGE_WIDTH + 2 * SIDE) * wr());
    layout->setGap(30 * hr());
    // Affects pieces narrower than the column; full-width rows align their own content.
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Left);
    dialog.setLayout(std::move(layout));
}

}  // namespace okey::dialog
