/*
 * Tests what the desktop device reports about its system and which addresses it agrees to open.
 * The environment is passed in as a lookup function, so the language cases run without touching
 * the real process variables. The address check is a static function, tested on its own before one
 * refused address goes through openURL.
 */
#include "platform/device/DesktopDevice.h"

#include <gtest/gtest.h>

#include <map>

using plat::DesktopDevice;
using plat::Device;

namespace {

DesktopDevice deviceWith(std::map<std::string, std::string> env) {
    // The map is captured by value because the device keeps the lookup after this function's
    // parameter is gone.
    return DesktopDevice({1280, 720}, [env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    });
}

TEST(DesktopDevice, LanguageFromTheEnvironmentPrimaryCodeOnly) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* language;
    } cases[] = {
        {{{"LANG", "tr_TR.UTF-8"}}, "tr"},
        {{{"LANG", "de_DE@euro"}}, "de"},
        {{{"LANG", "EN_us"}}, "en"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{}, "en"},
        // LC_MESSAGES names the language of messages; LC_ALL overrides both.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "tr_TR"}}, "tr"},
        {{{"LANG", "tr_TR"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "en_GB"}}, "en"},
        // An empty value is not set.
        {{{"LANG", "tr_TR"}, {"LC_MESSAGES", ""}}, "tr"},
        {{{"LANG", "x"}}, ""},
    };
    // For LC_ALL en_GB, LC_MESSAGES de_DE and LANG tr_TR, the first wins and is cut at the
    // underscore to "en". The C and POSIX locales name no language and fall back to "en", while
    // the lone "x" gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(deviceWith(c.env).language(), c.language);
}

TEST(DesktopDevice, DescribesThisSystemAndItsScreen) {
    auto device = deviceWith({});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(device.osDescription().rfind("Linux", 0), 0u);
    EXPECT_EQ(device.screenSize().width, 1280);
    EXPECT_EQ(device.screenSize().height, 720);
}

TEST(DesktopDevice, RecordsTheKeepRunningFlag) {
    auto device = deviceWith({});
    EXPECT_FALSE(device.keepsRunningInBackground());
    device.setKeepRunningInBackground(true);
    EXPECT_TRUE(device.keepsRunningInBackground());
    device.setKeepRunningInBackground(false);
    EXPECT_FALSE(device.keepsRunningInBackground());
}

TEST(DesktopDevice, OnlyWebAddressesReachTheBrowser) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://127.0.0.1:3000/userAgreement", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host/a b", false},
        {"https://host/\n--option", false},
        {"--help", false},
        {"", false},
    };
    // The scheme is matched without regard to case and a host is required, while a space or line
    // break anywhere rejects the address.
    for (const auto& c : cases) EXPECT_EQ(Device::isOpenableUrl(c.url), c.openable) << c.url;
    auto device = deviceWith({});
    EXPECT_FALSE(device.openURL("file:///etc/passwd"));
}

}  // namespace
