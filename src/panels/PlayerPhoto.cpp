#include "panels/PlayerPhoto.h"

#include "link/rest/URLPool.h"
#include "platform/ui/ImageLoader.h"

namespace okey {

void showPlayerPhoto(plat::ui::ImageLoader& loader, const std::string& photo) {
    std::optional<std::string> address;
    if (!photo.empty()) address = URLPool::parseMediaUrl(std::optional<std::string>(photo));
    loader.setSource(address && !address->empty() ? *address : std::string(NO_PHOTO_TEXTURE));
}

}  // namespace okey
