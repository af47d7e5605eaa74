/*
 * Looks up shared services through static pointers and copes with their absence, so that controls
 * can call in without checking first. A missing texture is logged, a missing sound service is
 * passed over silently, and the stage falls back to the pop-up root.
 */
#include "shell/controls/ShellServices.h"

#include <string>

#include "platform/assets/AssetManager.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Runtime.h"
#include "platform/ui/PopUpManager.h"
#include "shell/Log.h"

namespace okey {

plat::DisplayObjectContainer* ShellServices::stage() {
    if (auto* s = stage_.get()) return s;
    // Checked before the pop-up manager is asked for, so without a runtime the caller gets
    // nullptr.
    if (!plat::Runtime::hasCurrent()) return nullptr;
    return plat::ui::PopUpManager::instance().root();
}

std::shared_ptr<plat::Texture> ShellServices::texture(std::string_view name) {
    if (!assets_) {
        Log::showWarning("no asset store for texture", std::string(name));
        return nullptr;
    }
    auto t = assets_->getTexture(name);
    if (!t) Log::showWarning("missing texture", std::string(name));
    return t;
}

bool ShellServices::playEffect(std::string_view id) {
    if (!sounds_) return false;
    // A failing sound must not break the touch handler that asked for it, so the exception ends
    // here as a log entry and false.
    try {
        return sounds_->play(FX_GROUP, id);
    } catch (const std::exception& e) {
        Log::showError("sound failed", e.what());
        return false;
    }
}

}  // namespace okey
