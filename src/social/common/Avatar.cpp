/*
 * Shows a player's photo in a square of the given side, under a mask stretched to that same
 * square; without the mask texture no mask is set.
 */
#include "social/common/Avatar.h"

#include "link/rest/URLPool.h"
#include "platform/display/Image.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/TextureMaskStyle.h"

namespace okey {

Avatar::Avatar(float side) : side_(side) {
    setSize(side, side);
    setScaleMode(plat::ui::ScaleMode::FillCrop);
    if (auto t = ShellServices::texture("mask_circle")) {
        auto mask = std::make_unique<plat::Image>(t);
        mask->setWidth(side);
        mask->setHeight(side);
        mask->setStyle(std::make_unique<TextureMaskStyle>());
        setMask(std::move(mask));
    }
    setSource("img_no_photo");
}

void Avatar::setPhoto(const std::string& mediaPath) {
    auto url = mediaPath.empty() ? std::nullopt : URLPool::parseMediaUrl(std::optional<std::string>(mediaPath));
    setSource(url ? *url : "img_no_photo");
}

}  // namespace okey
