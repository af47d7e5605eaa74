/*
 * Forwards to the platform's embedded assets and keeps no copy or state of its own; the two fonts
 * are looked up by name.
 */
#include "shell/EmbedPool.h"

#include "platform/assets/EmbeddedAssets.h"

namespace okey {

std::shared_ptr<plat::Texture> EmbedPool::SPLASH_SCREEN_IMAGE() { return plat::EmbeddedAssets::splashPicture(); }
std::shared_ptr<plat::TextureAtlas> EmbedPool::CUSTOM_THEME() { return plat::EmbeddedAssets::themeAtlas(); }
std::shared_ptr<plat::BitmapFont> EmbedPool::ChunkFive1() { return plat::EmbeddedAssets::font("ChunkFive1"); }
std::shared_ptr<plat::BitmapFont> EmbedPool::ChunkFive2() { return plat::EmbeddedAssets::font("ChunkFive2"); }

}  // namespace okey
