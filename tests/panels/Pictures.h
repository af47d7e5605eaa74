#pragma once
// Which picture an image loader shows: its address, or the name of the
// application's own picture it was given as a texture.

#include <initializer_list>
#include <string>

#include "platform/assets/AssetManager.h"
#include "platform/ui/ImageLoader.h"
#include "shell/StaticPool.h"

namespace okey::test {

inline std::string shownPicture(const plat::ui::ImageLoader& loader,
                                std::initializer_list<const char*> ours = {"img_no_photo", "ic_chest", "ic_cool_water"}) {
    if (!loader.source().empty()) return loader.source();
    for (const char* name : ours)
        if (loader.texture() && loader.texture() == StaticPool::am().getTexture(name)) return name;
    return "";
}

}  // namespace okey::test
