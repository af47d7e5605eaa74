/*
 * Builds the bar across the top of a full-screen panel and hands back bare pointers to its parts.
 * Ownership goes into the display tree: the panel owns the group, and the group owns the title and
 * the button, so the pointers are good only while these stay there. Nothing is positioned or
 * connected here; the caller does both.
 */
#include "shell/popups/PanelHeader.h"

#include <memory>

#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
constexpr float HEADER_HEIGHT = 140;  // design units, by the width ratio
constexpr float CLOSE_SIZE = 96;
}  // namespace

PanelHeader PanelHeader::build(plat::ui::LayoutGroup& panel, uint32_t tint, const std::string& titleText) {
    const float ratio = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    PanelHeader h;
    auto header = std::make_unique<plat::ui::LayoutGroup>();
    header->setName("headerGroup");
    header->setSize(static_cast<float>(StaticPool::STAGE_WIDTH), HEADER_HEIGHT * ratio);
    if (auto texture = ShellServices::texture("bg_header_gradient")) {
        auto bg = std::make_unique<plat::Image>(texture);
        bg->setColor(tint);
        // Taken before the move below empties bg; without the picture it stays null.
        h.background = bg.get();
        header->setBackgroundSkin(std::move(bg));
    }
    h.group = panel.addChild(std::move(header));

    auto title = std::make_unique<DefaultLabel>(titleText);
    title->setName("titleLabel");
    title->setFontSize(static_cast<float>(1.5 * StaticPool::DEFAULT_FONT_SIZE));
    h.title = h.group->addChild(std::move(title));

    auto close = std::make_unique<ExtButton>();
    close->setName("closeButton");
    const float size = CLOSE_SIZE * ratio;
    if (auto texture = ShellServices::texture("btn_close")) {
        auto skin = std::make_unique<plat::ui::ImageSkin>(texture);
        skin->setWidth(size);
        skin->setHeight(size);
        close->setDefaultSkin(std::move(skin));
    } else {
        // A grey square of the same size keeps the button visible when its picture is missing.
        close->setDefaultSkin(std::make_unique<plat::Quad>(size, size, 0x757575));
    }
    close->setSize(size, size);
    h.closeButton = h.group->addChild(std::move(close));
    return h;
}

}  // namespace okey
