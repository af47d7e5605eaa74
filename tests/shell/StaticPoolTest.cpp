/*
 * Checks the static values of StaticPool: the screen metrics from initMetrics, the desktop test on
 * system names and the game constants taken from JSON. There is no fixture here, so a test that
 * changes the system type or the constants puts them back itself. Metrics stay as the last
 * initMetrics call left them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/StaticPool.h"

using okey::StaticPool;

namespace {

// One screen and system name with the metrics expected from it. Ratios are relative to 1920 x
// 1080, and midRatio is the mean of the other two.
struct MetricsCase {
    double w, h;
    const char* os;
    double widthRatio, heightRatio, midRatio;
    int defaultFont, describeFont;
    double screenRatio;
};

class StaticPoolMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(StaticPoolMetrics, RatiosAndTruncatedFontSizes) {
    const auto& c = GetParam();
    StaticPool::initMetrics(c.w, c.h, c.os);
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_WIDTH_RATIO, c.widthRatio);
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_HEIGHT_RATIO, c.heightRatio);
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_MID_RATIO, c.midRatio);
    EXPECT_EQ(StaticPool::DEFAULT_FONT_SIZE, c.defaultFont);
    EXPECT_EQ(StaticPool::DESCRIBE_FONT_SIZE, c.describeFont);
    EXPECT_DOUBLE_EQ(StaticPool::SCREEN_RATIO, c.screenRatio);
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_WIDTH_OFFSET, 0);  // the Android build never insets
}

// Font sizes are 36 and 34 times the middle ratio, cut to whole numbers. At 2340 x 1080 the ratio
// is 1.109375, so 39.9 becomes 39 and 37.7 becomes 37. The desktop ratios of 1 / 3 match a 640 x
// 360 stage, where 11.3 becomes 11.
INSTANTIATE_TEST_SUITE_P(
    Screens, StaticPoolMetrics,
    ::testing::Values(
        MetricsCase{1920, 1080, "Linux 6.1", 1, 1, 1, 36, 34, 16.0 / 9},
        MetricsCase{1280, 720, "Linux 6.1", 2.0 / 3, 2.0 / 3, 2.0 / 3, 24, 22, 16.0 / 9},
        MetricsCase{2340, 1080, "Android 13", 2340.0 / 1920, 1, (2340.0 / 1920 + 1) / 2, 39, 37, 2340.0 / 1080},
        // A desktop system gets the fixed stage whatever the screen.
        MetricsCase{2560, 1440, "Windows 10", 1.0 / 3, 1.0 / 3, 1.0 / 3, 12, 11, 16.0 / 9},
        MetricsCase{1000, 1000, "MAC OS X 14", 1.0 / 3, 1.0 / 3, 1.0 / 3, 12, 11, 16.0 / 9},
        // 36 x 0.6222 = 22.4 truncates to 22.
        MetricsCase{1194.624, 671.976, "Linux", 0.6222, 0.6222, 0.6222, 22, 21, 1194.624 / 671.976}));

TEST(StaticPool, IosInsetOnVeryWideScreens) {
    // Set before initMetrics, which works out the inset, and put back at the end because it is
    // static.
    StaticPool::OS_TYPE = StaticPool::IOS;
    StaticPool::initMetrics(2340, 1080, "iPhone OS 17");
    // Equals 75 x 2340 / 1920. It is taken off the width once: 2340 - 91.40625 = 2248.59375.
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_WIDTH_OFFSET, 91.40625);
    EXPECT_DOUBLE_EQ(StaticPool::STAGE_WIDTH, 2248.59375);
    StaticPool::OS_TYPE = StaticPool::ANDROID;
}

TEST(StaticPool, DesktopTestIsAsciiCaseInsensitiveOnly) {
    EXPECT_TRUE(StaticPool::isDesktopSystem("windows 11"));
    EXPECT_TRUE(StaticPool::isDesktopSystem("macOS"));
    EXPECT_FALSE(StaticPool::isDesktopSystem("Linux 6.1"));
    // A dotless or dotted Turkish i must not be folded into an ASCII letter.
    EXPECT_FALSE(StaticPool::isDesktopSystem("W\xC4\xB1ndows"));
}

TEST(StaticPool, GameStaticsTakenFieldByFieldWhenValid) {
    // Each field is judged alone: a negative number, a zero step or text gives that field its
    // default, 750 or 50, while a valid neighbour is still taken. JSON that is not an object gives
    // both defaults.
    struct Case {
        const char* json;
        double minCoin, coinStep;
    } cases[] = {
        {R"({"MIN_COIN": 1000, "COIN_STEP": 100})", 1000, 100},
        {R"({"MIN_COIN": 1000})", 1000, 50},
        {R"({"MIN_COIN": -5, "COIN_STEP": 25})", 750, 25},
        {R"({"MIN_COIN": "1000", "COIN_STEP": 0})", 750, 50},
        {R"([1, 2])", 750, 50},
        {R"(null)", 750, 50},
    };
    for (const auto& c : cases) {
        // Starting from values that are not the defaults shows that a missing field is reset, not
        // left as it was.
        StaticPool::GAME_STATICS = {1234, 77};
        StaticPool::applyGameStatics(nlohmann::json::parse(c.json));
        EXPECT_EQ(StaticPool::GAME_STATICS.MIN_COIN, c.minCoin) << c.json;
        EXPECT_EQ(StaticPool::GAME_STATICS.COIN_STEP, c.coinStep) << c.json;
    }
    StaticPool::resetGameStatics();
}

}  // namespace
