#pragma once
// A player's photo as the server names it: a path on the server or a full
// address, always through URLPool::parseMediaUrl, so no server text is ever
// taken for one of the application's own pictures. No photo (or one the
// address rules refuse) shows the default avatar.

#include <string>

namespace plat::ui {
class ImageLoader;
}

namespace okey {

inline constexpr const char* NO_PHOTO_TEXTURE = "img_no_photo";

void showPlayerPhoto(plat::ui::ImageLoader& loader, const std::string& photo);

}  // namespace okey
