/*
 * Checks that the single ClockHelper holds at most one clock at a time and copes with every way
 * that clock can end: hidden by a caller, hidden by its own listeners, or destroyed with its
 * parent. Tests show a clock, start it at a number of seconds already elapsed and advance the
 * manual time past or short of its 35 seconds. A short test of BoardPoint's score text sits among
 * them.
 */
#include "panels/ClockHelper.h"

#include <stdexcept>

#include "ClockFixture.h"
#include "panels/BoardPoint.h"

namespace okey::test {
namespace {

class ClockHelperTest : public ClockFixture {
protected:
    // The helper outlives each test, so its clock is hidden here, before the base destructor takes
    // the assets away.
    ~ClockHelperTest() override { ClockHelper::getInstance().hide(); }
    ClockHelper& helper = ClockHelper::getInstance();
};

TEST_F(ClockHelperTest, OneInstanceOnly) {
    EXPECT_EQ(&ClockHelper::getInstance(), &helper);
    try {
        // The instance already exists through the fixture's reference, so the constructor has to
        // throw.
        ClockHelper second;
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "call getInstance method");
    }
    EXPECT_EQ(&ClockHelper::getInstance(), &helper);
}

TEST_F(ClockHelperTest, ShowKeepsTheFirstClock) {
    GameClock* first = helper.show(&stage, 35, 0.5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &stage);
    EXPECT_FLOAT_EQ(first->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(first->scaleY(), 0.5f);
    first->startTimer(0);
    runtime.advance(5000);
    // With a clock already showing, show returns null and leaves the first one running at its old
    // scale.
    EXPECT_EQ(helper.show(&stage, 35, 1), nullptr);
    EXPECT_EQ(helper.clock(), first);
    EXPECT_EQ(stage.numChildren(), 1);
    EXPECT_TRUE(first->running());
    EXPECT_EQ(helper.show(nullptr, 35, 1), nullptr);
}

TEST_F(ClockHelperTest, ResetRunsTheFullTimeAgain) {
    EXPECT_EQ(helper.reset(), nullptr);  // no clock: nothing
    GameClock* c = helper.show(&stage, 35, 1);
    int completions = 0;
    c->completed.add([&] { ++completions; });
    // Starts with 10 seconds elapsed; 20 more make 30 of 35, so the clock is still running when it
    // is reset.
    c->startTimer(10);
    runtime.advance(20000);
    EXPECT_EQ(helper.reset(), c);
    runtime.advance(16);
    EXPECT_EQ(c->text(), "35");
    // About 30 seconds after the reset nothing has completed; without it the clock would have
    // ended after 5. The next 6 seconds pass 35.
    runtime.advance(30000);
    EXPECT_EQ(completions, 0);
    runtime.advance(6000);
    EXPECT_EQ(completions, 1);
}

TEST_F(ClockHelperTest, HideDuringCountdownStopsIt) {
    helper.hide();  // no clock: nothing
    GameClock* c = helper.show(&stage, 35, 1);
    int completions = 0;
    c->completed.add([&] { ++completions; });
    c->startTimer(0);
    runtime.advance(3000);
    helper.hide();
    EXPECT_EQ(helper.clock(), nullptr);
    // Well past the 32 seconds that were left, so a countdown still alive would have completed.
    runtime.advance(40000);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(stage.numChildren(), 0);
    // The next turn gets a new clock.
    EXPECT_NE(helper.show(&stage, 35, 1), nullptr);
}

TEST_F(ClockHelperTest, ClockGoneWithItsLayerCountsAsNone) {
    auto layer = std::make_unique<plat::Sprite>();
    GameClock* c = helper.show(layer.get(), 35, 1);
    c->startTimer(0);
    // The layer owns the clock, so c dangles from here on and must not be used.
    layer.reset();  // the table screen went without hiding the clock
    EXPECT_EQ(helper.clock(), nullptr);
    EXPECT_EQ(helper.reset(), nullptr);
    helper.hide();
    runtime.advance(40000);
    EXPECT_NE(helper.show(&stage, 35, 1), nullptr);
}

TEST(BoardPointTest, ShowsTheLastScore) {
    BoardPoint p;
    EXPECT_EQ(p.text(), "0");
    // Zero after 107 shows that a zero score is written too; the last value is the largest 32-bit
    // unsigned number.
    for (unsigned score : {107u, 0u, 4294967295u}) {
        p.setScore(score);
        EXPECT_EQ(p.text(), std::to_string(score));
    }
}

}  // namespace
}  // namespace okey::test

namespace okey::test {
namespace {

// The clock's own listeners may end it: nothing runs into the released clock.
TEST_F(ClockHelperTest, ListenersMayHideTheClock) {
    // Each round hides the clock from a different signal: a tick past 30, the start of the last
    // second, or completion. Starting at 28 leaves 7 seconds, so advancing 10 reaches all three.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        GameClock* c = helper.show(&stage, 35, 1);
        int after = 0;
        if (which == 0) c->ticked.add([&](double v) { if (v > 30) helper.hide(); });
        if (which == 1) c->enteredLastSecond.add([&] { helper.hide(); });
        if (which == 2) c->completed.add([&] { helper.hide(); });
        // Added after the hiding listener, so in round 1 it must not be called once that one has
        // hidden the clock.
        c->enteredLastSecond.add([&] { ++after; });
        c->startTimer(28);
        runtime.advance(10000);
        EXPECT_EQ(helper.clock(), nullptr);
        EXPECT_EQ(stage.numChildren(), 0);
        if (which == 1) {
            EXPECT_EQ(after, 0);  // hidden by the listener before it
        }
    }
}

}  // namespace
}  // namespace okey::test
