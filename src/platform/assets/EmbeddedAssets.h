#pragma once
// The compiled-in resources made ready for use: the theme atlas with the
// callout regions, the splash picture and the bitmap fonts. Each is decoded
// once, on first use, without any GPU.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

namespace plat {

class EmbeddedAssets {
public:
    // Regions "callout-background" and "callout-arrow-up|down|left|right".
    static std::shared_ptr<TextureAtlas> themeAtlas();
    static std::shared_ptr<Texture> splashPicture();
    // A compiled-in font by its file name without extension ("ChunkFive1").
    static std::shared_ptr<BitmapFont> font(std::string_view fileStem);
    // Registers "ChunkFive1", "ChunkFive2" and "SansSerif0" (regular and
    // bold); the sans also stands in for "Verdana", the device font the
    // toasts ask for. Returns the names registered.
    static std::vector<std::string> registerFonts(FontRegistry& registry = FontRegistry::instance());
};

}  // namespace plat
