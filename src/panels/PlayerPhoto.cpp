#include "panels/PlayerPhoto.h"

#include "link/rest/URLPool.h"
#include "platform/ui/ImageLoader.h"
#include "shell/controls/ShellServices.h"

namespace okey {

void showPlayerPhoto(plat::ui::ImageLoader& loader, const std::string& photo) {
    std::optional<std::string> address;
    if (!photo.empty()) address = URLPool::parseMediaUrl(std::optional<std::string>(photo));
    if (address && !address->empty()) {
        loader.setSource(*address);
        return;
    }
    // The default avatar is one of our own pictures, given as a texture: a
    // server text never names one.
    loader.setSource("");
    loader.setTexture(ShellServices::texture(NO_PHOTO_TEXTURE));
}

}  // namespace okey
