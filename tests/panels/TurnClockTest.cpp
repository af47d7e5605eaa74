/*
 * Follows a player's turn from the clock's slide-in, through the countdown, to its slide-out and
 * removal. startMyTurn and endMyTurn work on the one clock that the shared ClockHelper holds, so
 * the tests look there to see whether it is still in use. That instance outlives a test, which is
 * why the fixture hides the clock when it ends.
 */
#include "panels/TurnClock.h"

#include <string>
#include <vector>

#include "ClockFixture.h"
#include "panels/ClockHelper.h"

namespace okey::test {
namespace {

class TurnClockTest : public ClockFixture {
protected:
    TurnClockTest() {
        // The callback is static and captures this fixture, so the destructor has to clear it.
        TurnClock::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
    }
    ~TurnClockTest() override {
        ClockHelper::getInstance().hide();
        TurnClock::playSound = nullptr;
    }
    static constexpr float W = 1280, H = 720;
    std::vector<std::string> sounds;
};

TEST_F(TurnClockTest, SlidesInThenStartsAndWarnsOnce) {
    GameClock* c = TurnClock::startMyTurn(&stage, 12, W, H);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->x(), W);
    EXPECT_FLOAT_EQ(c->y(), 0.38f * H);
    EXPECT_FLOAT_EQ(c->scaleX(), static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO));
    runtime.advance(400);
    EXPECT_FALSE(c->running());  // starts only once in place
    runtime.advance(150);
    EXPECT_FLOAT_EQ(c->x(), TurnClock::shownX(W));
    EXPECT_TRUE(c->running());
    runtime.advance(32);
    // 35 - 12 = 23: the time spent sliding in is not taken off.
    EXPECT_EQ(c->text(), "23");
    runtime.advance(24000);
    EXPECT_EQ(sounds, std::vector<std::string>{"ENTERED_TIMEOUT"});
}

TEST_F(TurnClockTest, EndSlidesOutAndRemovesWithoutCompleting) {
    GameClock* c = TurnClock::startMyTurn(&stage, -1, W, H);
    int completions = 0;
    c->completed.add([&] { ++completions; });
    runtime.advance(1000);
    TurnClock::endMyTurn(W);
    runtime.advance(250);
    EXPECT_EQ(ClockHelper::getInstance().clock(), c);  // still sliding
    runtime.advance(300);
    EXPECT_EQ(ClockHelper::getInstance().clock(), nullptr);
    runtime.advance(40000);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(stage.numChildren(), 0);
}

TEST_F(TurnClockTest, TurnStartingDuringSlideOutKeepsItsClock) {
    GameClock* c = TurnClock::startMyTurn(&stage, 0, W, H);
    runtime.advance(1000);
    TurnClock::endMyTurn(W);
    runtime.advance(200);
    EXPECT_EQ(TurnClock::startMyTurn(&stage, 5, W, H), c);
    runtime.advance(1000);
    EXPECT_EQ(ClockHelper::getInstance().clock(), c);
    EXPECT_FLOAT_EQ(c->x(), TurnClock::shownX(W));
    EXPECT_TRUE(c->running());
    // 29 follows from the 5 s of the new turn; the first run would stand near 33 by now.
    EXPECT_EQ(c->text(), "29");
}

}  // namespace
}  // namespace okey::test
