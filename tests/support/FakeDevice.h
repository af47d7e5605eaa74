/*
 * Answers device queries from plain public fields, so a test sets a field at any time and the next
 * call returns the new value. The two setters write into the same fields, which the test then
 * reads back.
 */
#pragma once
// A device for tests: a chosen language and screen, keep-awake recorded,
// no system browser.

#include <string>
#include <utility>

#include "platform/device/Device.h"

namespace okey::test {

class FakeDevice : public plat::Device {
public:
    explicit FakeDevice(std::string language = "en") : lang(std::move(language)) {}

    std::string os = "Linux 6.1";
    std::string lang;
    plat::ScreenSize screen{1280, 720};
    bool keepAwake = false;
    bool keepRunning = false;

    std::string osDescription() const override { return os; }
    std::string language() const override { return lang; }
    plat::ScreenSize screenSize() const override { return screen; }
    // Reports success for both values, so the caller's failure path is not reached through this
    // fake.
    bool setKeepAwake(bool on) override {
        keepAwake = on;
        return true;
    }
    bool openURL(const std::string&) override { return false; }
    void setKeepRunningInBackground(bool on) override { keepRunning = on; }
    bool keepsRunningInBackground() const override { return keepRunning; }
};

}  // namespace okey::test
