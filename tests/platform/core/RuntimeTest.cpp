/*
 * Drives the main loop through its phases, timers, deferred work, error reports, pausing and
 * services, mostly on a manual clock so that the times are exact. Hooks log or count their calls
 * while runFrame or advance moves the loop, and the results are compared afterwards. The last
 * group runs the real loop on the real clock to check that it sleeps when idle and wakes for
 * timers, threads and descriptors.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "support/WakingPipe.h"

using plat::Phase;

namespace {

struct RuntimeFixture : ::testing::Test {
    plat::ManualClock clock;
    // The runtime is given the clock, so the clock is declared first and is destroyed after it.
    plat::Runtime runtime{clock};
    std::vector<std::string> log;
    std::vector<plat::UncaughtError> errors;
    // Holds the hook connections for the length of a test. Being declared last, it is destroyed
    // first and disconnects while the runtime, and the log the hooks write to, still exist.
    plat::ConnectionBag hooks;
    void SetUp() override {
        runtime.setUncaughtErrorHandler([this](const plat::UncaughtError& e) { errors.push_back(e); });
    }
};

TEST_F(RuntimeFixture, FrameRunsThePhasesInOrder) {
    // The hooks are added out of phase order, so the expected log can only come from the phases
    // themselves. The timer lands between network and animate.
    hooks += runtime.onPhase(Phase::Draw, [this](int64_t) { log.push_back("draw"); });
    hooks += runtime.onPhase(Phase::Frame, [this](int64_t) { log.push_back("frame"); });
    hooks += runtime.onPhase(Phase::Animate, [this](int64_t) { log.push_back("animate"); });
    hooks += runtime.onPhase(Phase::Network, [this](int64_t) { log.push_back("network"); });
    hooks += runtime.onPhase(Phase::Input, [this](int64_t) { log.push_back("input"); });
    runtime.scheduler().setTimeout(0, [this] { log.push_back("timer"); });
    clock.advance(1);
    runtime.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "network", "timer", "animate", "frame", "draw"}));
}

TEST_F(RuntimeFixture, AdvanceRunsFramesAndStopsAtEachDeadline) {
    std::vector<int64_t> frames;
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) { frames.push_back(clock.nowMs()); });
    int64_t firedAt = -1;
    runtime.scheduler().setTimeout(40, [&] { firedAt = clock.nowMs(); });
    runtime.advance(50);
    EXPECT_EQ(firedAt, 40);
    // Frames are 16 ms apart, but a step is cut short at a timer's deadline and at the end of the
    // advance: 16, 32, then 40 for the timer, then 50 because 40 + 16 would pass the end.
    EXPECT_EQ(frames, (std::vector<int64_t>{16, 32, 40, 50}));
    EXPECT_EQ(clock.nowMs(), 50);
}

TEST_F(RuntimeFixture, EscapedExceptionsAreReportedAndTheLoopGoesOn) {
    int after = 0;
    hooks += runtime.onPhase(Phase::Frame, [](int64_t) { throw std::runtime_error("hook broke"); });
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) { ++after; });
    runtime.scheduler().setTimeout(5, [] { throw 42; });
    int laterTimer = 0;
    runtime.scheduler().setTimeout(5, [&] { ++laterTimer; });
    // The timers' deadline adds a frame at 5 ms before the one at 16 ms, so both hooks run twice.
    // The errors are then the thrown int at 5, the hook at 5 and the hook at 16, three in all.
    runtime.advance(16);
    // The throwing hook does not starve the hook after it.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(laterTimer, 1);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].message, "unknown exception");
    EXPECT_EQ(errors[1].message, "hook broke");
    // Only part of the name is looked for, so a mangled or qualified form of the type passes too.
    EXPECT_NE(errors[1].type.find("runtime_error"), std::string::npos);
    EXPECT_FALSE(errors[1].stack.empty());
}

TEST_F(RuntimeFixture, ThrowingErrorHandlerDoesNotEndTheLoop) {
    // An exception from the handler itself has nowhere further to be reported, so the loop must
    // absorb it and still run the frames at 16 and 32 ms.
    runtime.setUncaughtErrorHandler([](const plat::UncaughtError&) { throw std::logic_error("again"); });
    int frames = 0;
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) {
        ++frames;
        throw std::runtime_error("x");
    });
    EXPECT_NO_THROW(runtime.advance(32));
    EXPECT_EQ(frames, 2);
}

TEST_F(RuntimeFixture, DeferredWorkRunsAfterTheCurrentHookBeforeTheNext) {
    plat::Connection self;
    self = runtime.onPhase(Phase::Frame, [&](int64_t) {
        log.push_back("first");
        // The deferred call waits until this hook has returned, hence "first-end" before
        // "deferred". It then disconnects the hook, so the second frame logs only "second".
        runtime.defer([&] {
            log.push_back("deferred");
            self.disconnect();  // releasing oneself from one's own handler
        });
        log.push_back("first-end");
    });
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) { log.push_back("second"); });
    runtime.advance(32);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first-end", "deferred", "second", "second"}));
}

TEST_F(RuntimeFixture, PausedRuntimeKeepsInputAndTimersButNotFrames) {
    int input = 0, animate = 0, frame = 0, draw = 0, timer = 0;
    hooks += runtime.onPhase(Phase::Input, [&](int64_t) { ++input; });
    hooks += runtime.onPhase(Phase::Animate, [&](int64_t) { ++animate; });
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) { ++frame; });
    hooks += runtime.onPhase(Phase::Draw, [&](int64_t) { ++draw; });
    runtime.scheduler().setTimeout(20, [&] { ++timer; });
    runtime.setPaused(true);
    // The timer due at 20 ms fires although the runtime is paused, while the animate, frame and
    // draw hooks stay at zero.
    runtime.advance(32);
    EXPECT_EQ(timer, 1);
    EXPECT_GT(input, 0);
    EXPECT_EQ(animate + frame + draw, 0);
    runtime.setPaused(false);
    runtime.advance(16);
    EXPECT_EQ(frame, 1);
}

// A service that counts its live instances. The runtime passes itself to the constructor when it
// builds the service on first request.
struct Counted {
    explicit Counted(plat::Runtime&) { ++alive; }
    ~Counted() { --alive; }
    static inline int alive = 0;
};

TEST(Runtime, ServicesAreOnePerRuntimeAndGoWithIt) {
    plat::ManualClock clock;
    {
        plat::Runtime rt(clock);
        Counted& a = rt.service<Counted>();
        EXPECT_EQ(&a, &rt.service<Counted>());
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(&plat::Runtime::current(), &rt);
    }
    // Leaving the block destroyed the runtime, and the service it owned went with it.
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace

namespace {

TEST_F(RuntimeFixture, FramesAreWantedOnlyWhenSomethingAsksOrATimerIsDue) {
    // The result is the wait in milliseconds: 0 means a frame is due now, and nullopt means
    // nothing is pending and the loop may sleep until something wakes it.
    EXPECT_EQ(runtime.nextFrameIn(), 0) << "the first frame always runs";
    runtime.runFrame();
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt);
    runtime.requestFrame();
    EXPECT_EQ(runtime.nextFrameIn(), 0);
    runtime.runFrame();
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt);

    runtime.scheduler().setTimeout(250, [] {});
    EXPECT_EQ(runtime.nextFrameIn(), 250);
    std::optional<int64_t> wanted;
    hooks += runtime.addFrameSource([&](std::optional<int64_t>& until) {
        // A source may only bring the deadline nearer. Overwriting it without the comparison would
        // hide an earlier one, such as a timer due before this source. Here 40 replaces the
        // timer's 250.
        if (wanted && (!until || *wanted < *until)) until = wanted;
    });
    wanted = 40;
    EXPECT_EQ(runtime.nextFrameIn(), 40);
    wanted = 0;
    EXPECT_EQ(runtime.nextFrameIn(), 0);
    // In the background only timers count.
    runtime.setPaused(true);
    // The source still asks for 0, but its wish is ignored while paused, which leaves the timer's
    // 250.
    EXPECT_EQ(runtime.nextFrameIn(), 250);
    runtime.setPaused(false);
    wanted.reset();
    EXPECT_EQ(runtime.nextFrameIn(), 0) << "coming back draws once";
    runtime.runFrame();
    runtime.defer([] {});
    // Deferred work counts as a reason for a frame; otherwise it would wait until something else
    // woke the loop.
    EXPECT_EQ(runtime.nextFrameIn(), 0);
}

TEST_F(RuntimeFixture, LayoutComesAfterFrameLogicAndBeforeDrawing) {
    hooks += runtime.onPhase(Phase::Draw, [this](int64_t) { log.push_back("draw"); });
    hooks += runtime.onPhase(Phase::Layout, [this](int64_t) { log.push_back("layout"); });
    hooks += runtime.onPhase(Phase::Frame, [this](int64_t) { log.push_back("frame"); });
    runtime.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "layout", "draw"}));
}

// The real loop on the real clock: it must sleep between frames and wake
// for timers, for other threads and for descriptors.
struct RealLoop : ::testing::Test {
    plat::RealClock clock;
    plat::Runtime runtime{clock};
    plat::ConnectionBag hooks;
    // Set only by the guard timer in SetUp, so a test can tell its own quit from the rescue after
    // ten seconds.
    bool timedOut = false;
    void SetUp() override {
        // A loop that never wakes would hang the test: it fails instead.
        runtime.scheduler().setTimeout(10000, [this] {
            timedOut = true;
            runtime.quit();
        });
    }
};

TEST_F(RealLoop, AnIdleLoopRunsNoFramesUntilItsTimer) {
    int frames = 0;
    hooks += runtime.onPhase(Phase::Frame, [&](int64_t) { ++frames; });
    // At 16 ms a frame, 200 ms would hold about twelve frames, far above the limit of three
    // checked below.
    runtime.scheduler().setTimeout(200, [&] { runtime.quit(); });
    runtime.run();
    EXPECT_FALSE(timedOut);
    EXPECT_LE(frames, 3) << "the first frame and the timer's; a loop at the frame rate runs a dozen";
}

TEST_F(RealLoop, AWakeUpFromAnotherThreadEndsTheWait) { EXPECT_TRUE(okey::test::wakeUpEndsTheWait(runtime)); }

TEST_F(RealLoop, AReadyDescriptorEndsTheWait) {
    okey::test::WakingPipe pipe(runtime);
    ASSERT_TRUE(pipe.ok());
    EXPECT_TRUE(pipe.wakesTheLoop());
}

}  // namespace
