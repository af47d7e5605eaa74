#pragma once
// The device on a Linux desktop: the language from the environment
// (LC_ALL, then LC_MESSAGES, then LANG, as the C library orders them), the
// screen from the window size setting, keep-awake through SDL's screen
// saver switch, and the browser through SDL.

#include <functional>
#include <optional>

#include "platform/device/Device.h"

namespace plat {

class DesktopDevice : public Device {
public:
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    // The process environment unless a lookup is given (tests).
    DesktopDevice(ScreenSize screen, EnvLookup env = {});

    std::string osDescription() const override;
    std::string language() const override;
    ScreenSize screenSize() const override { return screen_; }
    bool setKeepAwake(bool on) override;
    // A desktop window keeps running when it loses focus: only recorded.
    void setKeepRunningInBackground(bool on) override { keepRunning_ = on; }
    bool keepsRunningInBackground() const override { return keepRunning_; }
    bool openURL(const std::string& url) override;

private:
    ScreenSize screen_;
    EnvLookup env_;
    bool keepRunning_ = false;
};

}  // namespace plat
