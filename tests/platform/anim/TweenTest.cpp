#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/core/Clock.h"
#include "platform/core/LifeToken.h"
#include "platform/core/Runtime.h"

using plat::Ease;
using plat::Juggler;
using plat::Tween;

namespace {

// A stand-in for a display object: a few numeric properties and a life token.
struct Box : plat::Trackable {
    float x = 0, y = 0, alpha = 1;
    float getX() const { return x; }
    void setX(float v) { x = v; }
};

struct TweenFixture : ::testing::Test {
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    Juggler& juggler = Juggler::main();
    Box box;
    std::vector<std::string> events;

    Tween& tweenX(double seconds, float to, Ease ease = Ease::Linear) {
        return juggler.tween(seconds, ease)->target(box).animate("x", box, &Box::getX, &Box::setX, to);
    }
    void at(int64_t ms) { runtime.advance(ms - clock.nowMs()); }
};

TEST_F(TweenFixture, ReachesItsEndExactlyOnTimeAndCompletesOnce) {
    int completes = 0, updates = 0;
    tweenX(0.5, 100).onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
    at(250);
    EXPECT_NEAR(box.x, 50, 0.01);
    at(499);
    EXPECT_EQ(completes, 0);
    at(500);
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(completes, 1);
    at(2000);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(juggler.size(), 0u);
    EXPECT_GT(updates, 20);
}

TEST_F(TweenFixture, DelayWaitsAndReadsTheStartValueWhenItStarts) {
    double startedAt = -1;
    tweenX(1.0, 100).setDelay(0.5).onStart([&] { startedAt = clock.nowMs(); });
    at(400);
    box.x = 60;  // moved during the delay: the tween starts from here
    at(499);
    EXPECT_EQ(box.x, 60);
    EXPECT_LT(startedAt, 0);
    at(1000);
    EXPECT_GT(startedAt, 499);  // on the first frame past the delay
    EXPECT_LE(startedAt, 515);
    EXPECT_NEAR(box.x, 80, 0.01);
    at(1500);
    EXPECT_EQ(box.x, 100);
}

TEST_F(TweenFixture, ReverseRepeatMirrorsTheFirstCycleAfterTheRepeatDelay) {
    // The toast's fade: in over 0.5 s, hold 3 s, out over 0.5 s.
    int repeats = 0, completes = 0;
    juggler.tween(0.5, Ease::ExpoInOut)->target(box)
        .animate("alpha", box, &Box::alpha, 1.0f)
        .setRepeatCount(2)
        .setReverse()
        .setRepeatDelay(3.0)
        .onRepeat([&] { ++repeats; })
        .onComplete([&] { ++completes; });
    box.alpha = 0;
    at(100);
    const float in100 = box.alpha;
    at(500);
    EXPECT_EQ(box.alpha, 1);
    at(3400);
    EXPECT_EQ(box.alpha, 1);
    at(3900);  // 0.4 s into the way back mirrors 0.1 s into the way in
    EXPECT_NEAR(box.alpha, in100, 1e-4);
    at(4000);
    EXPECT_EQ(box.alpha, 0);
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, ZeroRepeatCountRunsForever) {
    int repeats = 0;
    auto& t = tweenX(0.1, 10).setRepeatCount(0).onRepeat([&] { ++repeats; });
    at(10000);
    EXPECT_EQ(repeats, 100);
    EXPECT_FALSE(t.isComplete());
    EXPECT_EQ(juggler.size(), 1u);
}

TEST_F(TweenFixture, NewTweenOfTheSamePropertyReplacesTheRunningOne) {
    Box other;
    int firstCompletes = 0;
    tweenX(1.0, 100).onComplete([&] { ++firstCompletes; });
    auto ys = juggler.tween(1.0);
    ys->target(box).animate("y", box, &Box::y, 100.0f);
    juggler.tween(1.0)->target(other).animate("x", other, &Box::x, 100.0f);
    at(500);
    tweenX(1.0, 0);  // starts on the next frame, from 51.6 (the first tween's last step) back to 0
    at(1000);
    EXPECT_NEAR(box.x, 25.8, 0.01);  // the first tween no longer pushes x up
    at(1500);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(firstCompletes, 0);
    EXPECT_TRUE(ys->isComplete());  // other properties and targets are untouched
    EXPECT_EQ(box.y, 100);
    EXPECT_EQ(other.x, 100);
}

TEST_F(TweenFixture, DelayedTweenReplacesOnlyWhenItStarts) {
    // A move out and, queued behind it, a move back: the queued one must not cut the first short.
    int firstCompletes = 0;
    tweenX(0.5, 100).onComplete([&] { ++firstCompletes; });
    tweenX(0.5, 0).setDelay(0.5);
    at(500);
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(firstCompletes, 1);
    at(1000);
    EXPECT_EQ(box.x, 0);
}

TEST_F(TweenFixture, KillOneOrAllOfATarget) {
    int completes = 0;
    plat::AnimHandle one = tweenX(1.0, 100).onComplete([&] { ++completes; }).handle();
    juggler.tween(1.0)->target(box).animate("y", box, &Box::y, 100.0f).onComplete([&] { ++completes; });
    juggler.tween(1.0)->target(box).animate("alpha", box, &Box::alpha, 0.0f).setDelay(2.0);
    at(500);
    one.kill();
    EXPECT_FALSE(one.active());
    at(600);
    EXPECT_NEAR(box.x, 50, 0.01);
    EXPECT_TRUE(juggler.containsTweens(&box));
    juggler.removeTweens(&box);
    EXPECT_FALSE(juggler.containsTweens(&box));
    const float y = box.y;
    at(5000);
    EXPECT_NEAR(box.x, 50, 0.01);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.alpha, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenFixture, KillTweensOfReachesSequencesAndOtherJugglers) {
    Juggler own;
    auto inSequence = Tween::create(1.0);
    inSequence->target(box).animate("y", box, &Box::y, 100.0f);
    juggler.sequence()->appendDelay(0.1).append(inSequence);
    auto t = Tween::create(1.0);
    t->target(box).animate("x", box, &Box::x, 100.0f);
    own.add(t);
    EXPECT_EQ(Tween::countTweensOf(&box), 2u);
    Tween::killTweensOf(&box);
    own.advanceTime(1.0);
    at(2000);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
}

TEST_F(TweenFixture, ScopedAnimKillsWhenItsOwnerGoes) {
    {
        plat::ScopedAnim held = tweenX(1.0, 100).handle();
        at(500);
    }
    at(2000);
    EXPECT_NEAR(box.x, 50, 0.01);
}

TEST_F(TweenFixture, DestroyedTargetIsNeverTouchedAgain) {
    // Under the address sanitizer a single write into the freed box fails the test.
    auto doomed = std::make_unique<Box>();
    Box* raw = doomed.get();
    int calls = 0;
    juggler.tween(1.0)->target(*raw)
        .animate("x", [raw] { return raw->x; }, [raw](float v) { raw->x = v; }, 100.0f)
        .setRepeatCount(3)
        .onUpdate([&] { ++calls; })
        .onRepeat([&] { ++calls; })
        .onComplete([&] { ++calls; });
    juggler.delayCall(2.0, [raw] { raw->y = 1; }, raw->lifeLink());
    at(300);
    const int before = calls;
    doomed.reset();
    at(5000);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(juggler.size(), 0u);
}

// An object that hands out its life as a weak pointer, as display objects do.
struct Sprite {
    float x = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);
    std::weak_ptr<void> lifeToken() const { return life; }
};

TEST_F(TweenFixture, WeakPointerLivesWorkAsTargetsToo) {
    auto sprite = std::make_unique<Sprite>();
    Sprite* raw = sprite.get();
    juggler.tween(1.0)->target(*raw).animate("x", *raw, &Sprite::x, 100.0f);
    at(500);
    EXPECT_NEAR(raw->x, 50, 0.01);
    sprite.reset();
    at(2000);  // the sanitizer fails the test on a write into the freed sprite
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenFixture, TargetDestroyedByItsOwnUpdateStopsAtOnce) {
    auto doomed = std::make_unique<Box>();
    Box* raw = doomed.get();
    int completes = 0;
    juggler.tween(0.5)->target(*raw)
        .fromTo("x", [raw](float v) { raw->x = v; }, 0, 1)
        .fromTo("y", [raw](float v) { raw->y = v; }, 0, 1)
        .onUpdate([&] { doomed.reset(); })
        .onComplete([&] { ++completes; });
    at(1000);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenFixture, ThrowingCallbackIsReportedAndOthersGoOn) {
    std::vector<std::string> errors;
    runtime.setUncaughtErrorHandler([&](const plat::UncaughtError& e) { errors.push_back(e.message); });
    juggler.tween(0.1)->onComplete([] { throw std::runtime_error("boom"); });
    tweenX(0.2, 100);
    at(300);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(box.x, 100);
}

TEST_F(TweenFixture, AnimationAddedDuringAPassMovesFromTheNextOne) {
    juggler.delayCall(0.1, [&] {
        events.push_back("first@" + std::to_string(clock.nowMs()));
        juggler.delayCall(0.0, [&] { events.push_back("second@" + std::to_string(clock.nowMs())); });
    });
    at(200);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "first@112");  // frames fall every 16 ms
    EXPECT_EQ(events[1], "second@128");
}

TEST_F(TweenFixture, AfterALongSleepANewAnimationStartsWhereAFrameWouldTakeIt) {
    // The real loop sleeps while nothing runs; the frame that wakes it spans
    // the whole sleep. What was waiting gets all of it, what is new one frame.
    int fired = 0;
    juggler.delayCall(5.0, [&] { ++fired; });
    runtime.runFrame();
    clock.advance(10000);
    tweenX(1.0, 100);
    runtime.runFrame();
    EXPECT_EQ(fired, 1);
    EXPECT_GT(box.x, 0);
    EXPECT_LE(box.x, 100.0 * runtime.frameInterval() / 1000.0 + 0.01);
    at(clock.nowMs() + 1000);
    EXPECT_EQ(box.x, 100);
}

TEST_F(TweenFixture, TheJugglerTellsHowLongTheLoopMaySleep) {
    EXPECT_EQ(runtime.nextFrameIn(), 0) << "the first frame always runs";
    runtime.runFrame();
    EXPECT_EQ(juggler.quietTime(), std::nullopt);
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt);
    juggler.delayCall(2.0, [] {});
    tweenX(0.5, 100).setDelay(0.75);
    EXPECT_DOUBLE_EQ(*juggler.quietTime(), 0.75);
    EXPECT_EQ(runtime.nextFrameIn(), 750);
    at(750);
    EXPECT_EQ(runtime.nextFrameIn(), 0) << "the tween plays";
    at(1300);
    auto near = [&](int64_t ms) {
        auto next = runtime.nextFrameIn();
        return next && std::abs(*next - ms) <= 1;  // frame times add up with rounding
    };
    EXPECT_TRUE(near(700));
    // An open-ended sequence with nothing left to run waits for more, not for frames.
    juggler.sequence()->setOpenEnded();
    EXPECT_TRUE(near(700));
    juggler.setTimeScale(0.5);  // half speed: twice the wait
    EXPECT_TRUE(near(1400));
}

TEST(Juggler, MainJugglerGoesWithItsRuntime) {
    plat::ManualClock clock;
    plat::AnimHandle h;
    {
        plat::Runtime rt(clock);
        Juggler& j = Juggler::main();
        EXPECT_EQ(&j, &Juggler::main());
        h = j.delayCall(10.0, [] {});
        EXPECT_TRUE(h.active());
        rt.setPaused(true);  // a paused runtime does not animate
        rt.advance(20000);
        EXPECT_TRUE(h.active());
    }
    EXPECT_FALSE(h.active());
}

}  // namespace
