/*
 * Answers the Device questions from uname, the environment and SDL, leaving locale parsing and
 * address checks to the shared helpers in Device.
 */
#include "platform/device/DesktopDevice.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cstdlib>

#include "platform/core/Logger.h"

namespace plat {

DesktopDevice::DesktopDevice(ScreenSize screen, EnvLookup env) : screen_(screen), env_(std::move(env)) {
    if (!env_) {
        env_ = [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (!v) return std::nullopt;
            return std::string(v);
        };
    }
}

std::string DesktopDevice::osDescription() const {
    struct utsname u {};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

// The first non-empty variable decides, even if no code can be read from it: the result is then
// empty, and "en" is used only when all three are unset or empty.
std::string DesktopDevice::language() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto v = env_(name);
        if (v && !v->empty()) return primaryLanguage(*v);
    }
    return "en";
}

bool DesktopDevice::setKeepAwake(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
    // SDL's switch returns nothing, so success is judged by reading the state back.
    return SDL_IsScreenSaverEnabled() == (on ? SDL_FALSE : SDL_TRUE);
}

bool DesktopDevice::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Logger::warning("open URL refused: not an http(s) address");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Logger::warning(std::string("open URL failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace plat
