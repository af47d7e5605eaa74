#pragma once
// A player's picture cut to a circle by the mask texture "mask_circle";
// a player without a picture shows "img_no_photo".

#include <string>

#include "platform/ui/ImageLoader.h"

namespace okey {

class Avatar : public plat::ui::ImageLoader {
public:
    explicit Avatar(float side);

    // A media path of the server (made an address with URLPool::parseMediaUrl)
    // or empty; anything unusable shows the stand-in picture.
    void setPhoto(const std::string& mediaPath);

private:
    float side_;
};

}  // namespace okey
