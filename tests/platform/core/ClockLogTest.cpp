/*
 * Checks four small core pieces: local dates follow the process time zone, the manual clock only
 * moves forward, log text loses its tokens before it reaches a sink, and life links expire with
 * the object that gave them. TZ and the logger's secrets, sink and level are process-wide, so the
 * tests that change them restore or clear them at the end, or later tests would see the change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/LifeToken.h"
#include "platform/core/Logger.h"

namespace {

TEST(Clock, LocalDateFollowsTheTimeZone) {
    struct Case {
        const char* tz;
        int year, month, day, weekday, hour;
    };
    // 2026-01-01T00:00:00Z, a Thursday. POSIX zone names: "UTC-3" is three hours east.
    const Case cases[] = {
        {"UTC0", 2026, 1, 1, 4, 0},
        {"UTC-3", 2026, 1, 1, 4, 3},
        {"UTC+5", 2025, 12, 31, 3, 19},
    };
    // setenv may invalidate the pointer from getenv, so the text is copied first. After that the
    // pointer only tells whether TZ was set at all.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    plat::ManualClock clock;
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        // The C library caches the zone, and a reentrant local time call need not read TZ again by
        // itself.
        tzset();
        plat::LocalDate d = clock.localDate();
        EXPECT_EQ(d.year, c.year) << c.tz;
        EXPECT_EQ(d.month, c.month) << c.tz;
        EXPECT_EQ(d.day, c.day) << c.tz;
        EXPECT_EQ(d.weekday, c.weekday) << c.tz;
        EXPECT_EQ(d.hour, c.hour) << c.tz;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Clock, ManualClockNeverGoesBackwards) {
    // The argument is the epoch base, while nowMs counts from 0. The negative advance and the
    // earlier setNow both leave 250, so the epoch time is 1000 + 250 = 1250.
    plat::ManualClock clock(1000);
    clock.advance(250);
    clock.advance(-100);
    clock.setNow(100);
    EXPECT_EQ(clock.nowMs(), 250);
    EXPECT_EQ(clock.epochMs(), 1250);
}

TEST(Logger, MasksTokensWhereverTheyAppear) {
    plat::Logger::clearSecrets();
    plat::Logger::addSecret("s3cr3t-value");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"GET http://h/api/users?token=abc123&x=1", "GET http://h/api/users?token=***&x=1"},
        {"ws://h/socket.io/?EIO=3&transport=websocket&token=abc", "ws://h/socket.io/?EIO=3&transport=websocket&token=***"},
        {"body access_token=zz9 end", "body access_token=*** end"},
        {R"({"token":"abc","n":1})", R"({"token":"***","n":1})"},
        {R"({"auth_token" : "abc", "n": 1})", R"({"auth_token" : "***", "n": 1})"},
        {"Authorization: Bearer xyz\r\nHost: h", "Authorization: ***\r\nHost: h"},
        {"stored s3cr3t-value in the clear", "stored *** in the clear"},
        {"token= nothing to hide", "token= nothing to hide"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::Logger::mask(c.in), c.out) << c.in;
    // A secret that holds an earlier, shorter one is masked whole.
    plat::Logger::addSecret("t0k3n");
    plat::Logger::addSecret("s3cr3t-t0k3n");
    // Replacing the shorter secret first would leave "s3cr3t-***" and show part of the longer one.
    EXPECT_EQ(plat::Logger::mask("near s3cr3t-t0k3n and t0k3n"), "near *** and ***");
    plat::Logger::clearSecrets();
}

TEST(Logger, SinkGetsMaskedLinesAtOrAboveTheLevel) {
    std::vector<std::string> lines;
    auto old = plat::Logger::setSink([&](plat::LogLevel, const std::string& l) { lines.push_back(l); });
    auto oldLevel = plat::Logger::minLevel();
    plat::Logger::setMinLevel(plat::LogLevel::Warning);
    plat::Logger::info("dropped");
    plat::Logger::warning("url?token=abc");
    plat::Logger::error("kept");
    plat::Logger::setMinLevel(oldLevel);
    // The sink writes to the local vector by reference, so it has to be replaced before this test
    // returns.
    plat::Logger::setSink(std::move(old));
    EXPECT_EQ(lines, (std::vector<std::string>{"url?token=***", "kept"}));
}

struct Watched : plat::Trackable {
    void dispose() { expireLinks(); }
};

TEST(LifeToken, LinksExpireWithTheirObjectOnly) {
    plat::LifeLink untracked;
    EXPECT_FALSE(untracked.expired());

    plat::LifeLink link, copyLink;
    {
        auto obj = std::make_unique<Watched>();
        link = obj->lifeLink();
        // Sharing the original's token would make copyLink expire at the reset below.
        Watched copy = *obj;  // a copy has a life of its own
        copyLink = copy.lifeLink();
        obj.reset();
        EXPECT_TRUE(link.expired());
        EXPECT_FALSE(copyLink.expired());
    }
    EXPECT_TRUE(copyLink.expired());

    Watched w;
    plat::LifeLink before = w.lifeLink();
    w.dispose();
    EXPECT_TRUE(before.expired());
    // Disposing ends only the links handed out so far; a link taken afterwards starts unexpired.
    EXPECT_FALSE(w.lifeLink().expired());
}

}  // namespace
