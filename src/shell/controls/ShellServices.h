#pragma once
// Where the shell's controls find the application's shared services: the
// asset store, the sound service and the stage that toasts go on top of.
// The application points these at its own objects at start-up; tests point
// them at theirs. Nothing here owns what it points at.

#include <memory>
#include <string_view>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Texture.h"

namespace plat {
class AssetManager;
class SoundManager;
}  // namespace plat

namespace okey {

class ShellServices {
public:
    // Sound group of the effects and the id of the button click in it.
    static constexpr std::string_view FX_GROUP = "fx";
    static constexpr std::string_view CLICK_1 = "CLICK_1";  // as the effects are registered

    static void setAssets(plat::AssetManager* assets) { assets_ = assets; }
    static plat::AssetManager* assets() { return assets_; }
    static void setSounds(plat::SoundManager* sounds) { sounds_ = sounds; }
    // nullptr until set: controls then stay silent.
    static plat::SoundManager* sounds() { return sounds_; }
    // The stage toasts are added to; without one set, the pop-up manager's root.
    static void setStage(plat::DisplayObjectContainer* stage) { stage_ = stage; }
    static plat::DisplayObjectContainer* stage();

    // A texture of the asset store by name; nullptr (logged) when there is no
    // store or no such texture, so a missing picture leaves a control bare.
    static std::shared_ptr<plat::Texture> texture(std::string_view name);
    // Plays an effect of the fx group; false when nothing played.
    static bool playEffect(std::string_view id);

private:
    static inline plat::AssetManager* assets_ = nullptr;
    static inline plat::SoundManager* sounds_ = nullptr;
    static inline plat::DisplayRef<plat::DisplayObjectContainer> stage_;
};

}  // namespace okey
