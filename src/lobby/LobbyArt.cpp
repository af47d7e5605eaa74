/*
 * Makes the lobby's display objects from pictures looked up by name. picture() does the lookup for
 * the other builders, which add a size, a nine-slice grid or a dark layer and decide what remains
 * when it returns null.
 */
#include "lobby/LobbyArt.h"

#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StringHelper.h"

namespace okey::lobbyart {

std::unique_ptr<plat::Image> picture(const std::string& name) {
    auto texture = ShellServices::texture(name);
    if (!texture) return nullptr;
    auto image = std::make_unique<plat::Image>(texture);
    image->setName(name);
    return image;
}

std::unique_ptr<plat::DisplayObject> pictureOr(const std::string& name, float w, float h, uint32_t fallbackColor) {
    if (auto image = picture(name)) {
        image->setWidth(w);
        image->setHeight(h);
        return image;
    }
    auto quad = std::make_unique<plat::Quad>(w, h, fallbackColor);
    // The quad takes the picture's name, so the child has the same name with or without art.
    quad->setName(name);
    return quad;
}

std::unique_ptr<plat::Image> slicedPicture(const std::string& name, float left, float top, float right, float bottom) {
    auto image = picture(name);
    if (!image) return nullptr;
    const float tw = image->width(), th = image->height();
    // The grid needs a middle part: with insets of 32 a 100 x 90 texture keeps 36 x 26, while one
    // 64 wide has none and is left without a grid.
    if (tw > left + right && th > top + bottom)
        image->setScale9Grid(plat::Rect{left, top, tw - left - right, th - top - bottom});
    return image;
}

std::unique_ptr<plat::DisplayObject> pageBackground(const std::string& name, float w, float h, float darken) {
    auto group = std::make_unique<plat::Sprite>();
    group->setName("pageBackground");
    group->setTouchable(false);
    if (auto image = picture(name)) {
        image->setWidth(w);
        image->setHeight(h);
        group->addChild(std::move(image));
    }
    // Added after the picture to lie over it. A darken of 0 or less adds no layer.
    if (darken > 0) group->addChild(std::make_unique<AlphaQuad>(w, h, 0x000000, darken));
    return group;
}

std::string chipsText(double chips) { return StringHelper::numberText(chips); }

}  // namespace okey::lobbyart
