#pragma once
// What the game asks of the device it runs on: the operating system, the
// user's language, the screen, keeping the screen awake and opening an
// address in the system browser. One device per process; tests put in
// their own. The other device services (sign-in, billing, push, analytics,
// crash reports, edge gestures) live beside this class, each on its own.

#include <string>
#include <string_view>

namespace plat {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class Device {
public:
    virtual ~Device() = default;

    // A description such as "Linux 6.1.0"; the game tests it for desktop systems.
    virtual std::string osDescription() const = 0;
    // The primary language code of the user's setting, lower case ("tr", "en").
    virtual std::string language() const = 0;
    // The screen the game draws on, in pixels.
    virtual ScreenSize screenSize() const = 0;
    // Keeps the screen from dimming or locking; false when the system refused.
    virtual bool setKeepAwake(bool on) = 0;
    // Keeps the game running (its connection and clock) while the
    // application is in the background; a table sets it while it lives.
    virtual void setKeepRunningInBackground(bool on) = 0;
    virtual bool keepsRunningInBackground() const = 0;
    // Opens an http(s) address in the system browser; false when refused
    // (any other scheme is refused, so a server text cannot start a program).
    virtual bool openURL(const std::string& url) = 0;

    // The process's device (set at start-up, or a fake in tests).
    static Device& instance();
    static bool hasInstance();
    static void setInstance(Device* device);

    // "tr_TR.UTF-8" -> "tr"; "C" and "POSIX" -> "en"; empty when no code.
    static std::string primaryLanguage(std::string_view localeValue);
    // Only http and https addresses with a host are handed to the browser.
    static bool isOpenableUrl(std::string_view url);
};

}  // namespace plat
