/*
 * Runs the turn clock by advancing the runtime and checks its text, its ring and its three
 * signals. makeClock puts a clock on the stage and ties its signals to the fixture's vectors and
 * counters; a test then calls startTimer, moves time on and reads both the clock and these
 * records. The records belong to the fixture and not to a clock, so a test that runs several
 * clocks in turn resets the ones it reads before each run.
 */
#include "panels/GameClock.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClockFixture.h"
#include "shell/controls/CircleLoader.h"

namespace okey::test {
namespace {

class GameClockTest : public ClockFixture {
protected:
    // The stage owns the clock; the caller gets a borrowed pointer, not to be used after the clock
    // has left the stage.
    GameClock* makeClock(double seconds = 35) {
        auto* c = stage.addChild(std::make_unique<GameClock>(seconds));
        c->ticked.add([this](double v) { ticks.push_back(v); });
        c->completed.add([this] { ++completions; });
        c->enteredLastSecond.add([this] { ++lastSecondCalls; lastSecondAt.push_back(clock.nowMs()); });
        return c;
    }
    std::vector<double> ticks;
    // Runtime times, not elapsed seconds, so the first signal can be compared with the moment the
    // run began.
    std::vector<int64_t> lastSecondAt;
    int completions = 0;
    int lastSecondCalls = 0;
};

TEST_F(GameClockTest, CountsDownFromWhatIsAlreadyGone) {
    struct Case {
        double gone;
        const char* firstText;
        int64_t completesAfterMs;
    };
    // With 20 of 35 s gone, 15 s are left, so the run ends after 15000 ms. A negative value counts
    // as nothing gone: the ring starts at 0 and the full 35 s run.
    for (const Case& k : {Case{0, "35", 35000}, Case{20, "15", 15000}, Case{-1, "35", 35000}}) {
        SCOPED_TRACE(k.gone);
        ticks.clear();
        lastSecondAt.clear();
        completions = 0;
        GameClock* c = makeClock();
        EXPECT_EQ(c->text(), "35");
        EXPECT_EQ(c->ring(), nullptr);  // no ring until started
        const int64_t start = clock.nowMs();
        c->startTimer(k.gone);
        ASSERT_NE(c->ring(), nullptr);
        EXPECT_DOUBLE_EQ(c->ring()->value(), k.gone < 0 ? 0 : k.gone);
        runtime.advance(16);
        EXPECT_EQ(c->text(), k.firstText);

        // Stops just short of the end, then steps over it: for a full run 16 + 34900 = 34916 ms,
        // then 35116 ms.
        runtime.advance(k.completesAfterMs - 100);
        EXPECT_EQ(completions, 0);
        runtime.advance(200);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(c->text(), "0");
        EXPECT_NEAR(c->value(), 35, 1e-6);
        runtime.advance(2000);
        EXPECT_EQ(completions, 1);  // once only

        // Ticks carry rising elapsed seconds; the last-seconds signal fires on
        // every update once less than six seconds remain, never before.
        ASSERT_FALSE(ticks.empty());
        for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i], ticks[i - 1]);
        // (The clock updates only when its picture changes: each pixel of the ring, each second.)
        const auto inLastSix = std::count_if(ticks.begin(), ticks.end(), [](double v) { return 35 - v < 6; });
        ASSERT_GT(lastSecondAt.size(), 20u);
        EXPECT_EQ(static_cast<long>(lastSecondAt.size()), static_cast<long>(inLastSix));
        // Six seconds before the end: with 20 s gone that is start + 9000 ms, when 29 s have
        // elapsed.
        const int64_t lastSixFrom = start + k.completesAfterMs - 6000;
        EXPECT_GT(lastSecondAt.front(), lastSixFrom);
        EXPECT_LT(lastSecondAt.front(), lastSixFrom + 40);
        c->removeFromParent();
        runtime.advance(16);
    }
}

TEST_F(GameClockTest, TextRoundsTheRemainingTime) {
    GameClock* c = makeClock();
    c->startTimer(0);
    std::vector<std::string> seen;
    // Notes the text only when it changes, in steps of 16 ms to just past 35 s. A number that was
    // skipped or came back would alter the count of 36.
    for (int t = 0; t <= 36000; t += 16) {
        runtime.advance(16);
        if (seen.empty() || seen.back() != c->text()) seen.push_back(c->text());
    }
    ASSERT_EQ(seen.size(), 36u);  // 35, 34, ... 0, each once
    for (int i = 0; i < 36; ++i) EXPECT_EQ(seen[i], std::to_string(35 - i));
    // 34.5 s left rounds up to 35: the first change comes after half a second.
}

TEST_F(GameClockTest, RestartDropsTheOldRunAndItsRing) {
    GameClock* c = makeClock();
    c->startTimer(0);
    runtime.advance(30000);
    CircleLoader* oldRing = c->ring();
    c->startTimer(0);
    EXPECT_NE(c->ring(), oldRing);
    EXPECT_EQ(c->numChildren(), 5);  // outer, mid, ring, inner, text: the old ring is gone
    EXPECT_EQ(c->getChildIndex(c->ring()), 2);
    // 40 s after the first start but 10 s into the second run, hence no completion and a text of
    // 25.
    runtime.advance(10000);  // the first run would have ended here
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(c->text(), "25");
    runtime.advance(26000);
    EXPECT_EQ(completions, 1);
}

TEST_F(GameClockTest, ElapsedAtOrBeyondTheTotalFinishesOnTheNextFrame) {
    // Exactly the total, and beyond it: in both cases the value ends at 35, not at 50.
    for (double gone : {35.0, 50.0}) {
        completions = 0;
        GameClock* c = makeClock();
        c->startTimer(gone);
        EXPECT_EQ(completions, 0);  // never inside the call
        EXPECT_EQ(c->text(), "0");
        runtime.advance(16);
        EXPECT_EQ(completions, 1);
        EXPECT_DOUBLE_EQ(c->value(), 35);
        runtime.advance(1000);
        EXPECT_EQ(completions, 1);
        c->removeFromParent();
        runtime.advance(16);
    }
}

TEST_F(GameClockTest, DisposedClockSignalsNothingMore) {
    GameClock* c = makeClock();
    c->startTimer(0);
    runtime.advance(1000);
    c->dispose();
    const size_t ticksSoFar = ticks.size();
    runtime.advance(40000);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(ticks.size(), ticksSoFar);
    // Starting a disposed clock must stay silent too; 40 s is longer than a whole run.
    c->startTimer(0);
    runtime.advance(40000);
    EXPECT_EQ(completions, 0);
}

TEST_F(GameClockTest, ClockGoingAwayMidRunIsSafe) {
    GameClock* c = makeClock();
    c->startTimer(0);
    runtime.advance(1000);
    c->removeFromParent();
    runtime.advance(40000);  // the countdown must not reach the released clock
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace okey::test
