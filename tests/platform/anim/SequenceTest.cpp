/*
 * Drives delayed calls, tweens and sequences through a Juggler that moves only when a test calls
 * advanceTime. Callbacks made by note() append a name and the juggler's time in milliseconds to a
 * shared log, so one comparison checks both order and timing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Juggler.h"

using plat::DelayedCall;
using plat::Juggler;
using plat::Timeline;
using plat::Tween;

namespace {

struct SequenceFixture : ::testing::Test {
    Juggler juggler;  // free-standing: advanced by hand
    std::vector<std::string> log;
    // The time is read when the callback runs, not when it is made. Adding 0.5 before the cast
    // rounds to the nearest millisecond; without it a sum just under 350 would be logged as 349.
    auto note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(static_cast<int>(juggler.elapsedTime() * 1000 + 0.5))); };
    }
};

TEST_F(SequenceFixture, DelayedCallsFireOnTimeAndRepeat) {
    juggler.delayCall(0.25, note("once"));
    auto rep = std::make_shared<DelayedCall>(0.1, note("rep"));
    rep->setRepeatCount(3);
    juggler.add(rep);
    juggler.delayCall(0.0, note("zero"));
    EXPECT_TRUE(log.empty());  // never inside the call that scheduled it
    for (int i = 0; i < 10; ++i) juggler.advanceTime(0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"zero@50", "rep@100", "rep@200", "once@250", "rep@300"}));
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(SequenceFixture, StepsRunOneAfterAnotherCarryingLeftOverTime) {
    float x = 0;
    auto move = Tween::create(0.3);
    move->fromTo("x", [&](float v) { x = v; }, 0, 30).onStart(note("move")).onComplete(note("moved"));
    auto seq = juggler.sequence();
    seq->append(move).appendCall(note("call")).appendDelay(0.2).appendCall(note("after-wait")).onComplete(note("done"));
    juggler.advanceTime(0.1);
    EXPECT_NEAR(x, 10, 1e-4);
    // The clock goes from 0.1 to 0.35 and the move ends at 0.3, so 0.05 of the 0.2 s wait is
    // already used and 0.15 s more finishes it at 500. Callbacks are stamped with the end of the
    // pass, hence moved@350 and not 300.
    juggler.advanceTime(0.25);  // ends the move 0.05 s in: the rest goes to the wait
    EXPECT_EQ(x, 30);
    juggler.advanceTime(0.15);
    EXPECT_EQ(log, (std::vector<std::string>{"move@100", "moved@350", "call@350", "after-wait@500", "done@500"}));
    EXPECT_TRUE(seq->isComplete());
    EXPECT_EQ(seq->currentStep(), seq->stepCount());
}

TEST_F(SequenceFixture, AppendedWhileRunningAndOpenEnded) {
    Timeline& queue = *juggler.sequence();  // open-ended: lives until killed
    queue.setOpenEnded();
    queue.appendCall(note("a")).appendDelay(0.1);
    juggler.advanceTime(0.05);
    // The first call takes no time, so the wait has used 0.05 s by now and ends at 100. The step
    // added by b runs in that same pass.
    queue.appendCall([&] {
        note("b")();
        queue.appendCall(note("c"));  // appended from inside a step
    });
    juggler.advanceTime(0.05);
    juggler.advanceTime(0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"a@50", "b@100", "c@100"}));
    EXPECT_FALSE(queue.isComplete());  // waits for more
    // The idle second is not owed to later steps: the new call runs on the next pass, at 1160.
    juggler.advanceTime(1.0);
    queue.appendCall(note("late"));
    juggler.advanceTime(0.01);
    EXPECT_EQ(log.back(), "late@1160");
    EXPECT_EQ(juggler.size(), 1u);
}

TEST_F(SequenceFixture, KilledStepIsSkippedAndKilledSequenceStopsItsSteps) {
    auto skipped = Tween::create(1.0);
    skipped->onComplete(note("skipped"));
    juggler.sequence()->append(skipped).appendCall(note("next"));
    juggler.advanceTime(0.1);
    skipped->kill();
    juggler.advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"next@200"}));

    float x = 0;
    auto inner = Tween::create(1.0);
    inner->fromTo("x", [&](float v) { x = v; }, 0, 100);
    // The handle belongs to the sequence, not to inner, so killing it has to reach the tween that
    // is playing. x then stays at its halfway value of 50.
    plat::AnimHandle outer = juggler.sequence()->append(inner).handle();
    juggler.advanceTime(0.5);
    outer.kill();
    juggler.advanceTime(1.0);
    EXPECT_NEAR(x, 50, 1e-3);
    EXPECT_TRUE(inner->killed());
}

}  // namespace
