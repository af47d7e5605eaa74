#pragma once
// The resources compiled into the application that the shell needs before
// the asset folder is read: the splash picture, the two bitmap fonts and
// the small theme atlas of the callout skin.

#include <memory>

namespace plat {
class BitmapFont;
class Texture;
class TextureAtlas;
}  // namespace plat

namespace okey {

class EmbedPool {
public:
    static std::shared_ptr<plat::Texture> SPLASH_SCREEN_IMAGE();
    // Regions "callout-background" and "callout-arrow-up|down|left|right".
    static std::shared_ptr<plat::TextureAtlas> CUSTOM_THEME();
    static std::shared_ptr<plat::BitmapFont> ChunkFive1();
    static std::shared_ptr<plat::BitmapFont> ChunkFive2();
    // The font of the splash's loading text. The splash is drawn by the same
    // layer as everything else here, so the compiled-in bitmap font serves.
    static constexpr const char* SPLASH_FONT = "ChunkFive1";
};

}  // namespace okey
