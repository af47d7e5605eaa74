/*
 * Tests the scheduler's one-shot and repeating timers, and the scoped and counting timers built on
 * it. A runtime on a manual clock fires them through advance, and note stamps each log entry with
 * the clock's time, so the expected strings fix both order and moment. The last test destroys the
 * runtime first and checks that handles left behind stay inert.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"

namespace {

struct TimerFixture : ::testing::Test {
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Scheduler& sched = runtime.scheduler();
    std::vector<std::string> log;
    void note(const std::string& what) { log.push_back(what + "@" + std::to_string(clock.nowMs())); }
};

TEST_F(TimerFixture, EqualDeadlinesRunInSchedulingOrder) {
    sched.setTimeout(100, [this] { note("a"); });
    // An interval with a count of 1 fires once and keeps its place among one-shot timers with the
    // same deadline.
    sched.setInterval(100, [this] { note("b"); }, 1);
    sched.setTimeout(50, [this] { note("early"); });
    sched.setTimeout(100, [this] { note("c"); });
    runtime.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"early@50", "a@100", "b@100", "c@100"}));
}

TEST_F(TimerFixture, ZeroDelayNeverRunsInsideTheSchedulingCall) {
    sched.setTimeout(10, [this] {
        note("outer");
        sched.setTimeout(0, [this] { note("inner"); });
        // Still only "outer": the zero-delay timer has been queued, not called.
        EXPECT_EQ(log.size(), 1u);
    });
    runtime.advance(10);
    // The clock stays at 10, yet the timer that is now due gets its turn.
    runtime.advance(0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@10", "inner@10"}));
}

TEST_F(TimerFixture, CancelFromInsideACallback) {
    plat::TimerId self = 0, other = 0;
    // The id is known only after the call returns, so the callback captures the variable by
    // reference and reads it when it fires.
    self = sched.setInterval(100, [&] {
        note("self");
        sched.cancel(self);
    });
    sched.setTimeout(200, [&] {
        note("first");
        sched.cancel(other);  // due at the same time, later in order
    });
    other = sched.setTimeout(200, [this] { note("other"); });
    runtime.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"self@100", "first@200"}));
    EXPECT_EQ(sched.pendingCount(), 0u);
    sched.cancel(12345);  // unknown id: nothing happens
}

TEST_F(TimerFixture, RepeatCountsAndForever) {
    int three = 0, forever = 0;
    plat::TimerId a = sched.setInterval(100, [&] { ++three; }, 3);
    plat::TimerId b = sched.setInterval(100, [&] { ++forever; });
    runtime.advance(1000);
    EXPECT_EQ(three, 3);
    // 1000 ms at 100 ms each gives ten calls, the last one exactly at the end of the advance.
    EXPECT_EQ(forever, 10);
    EXPECT_FALSE(sched.isActive(a));
    EXPECT_TRUE(sched.isActive(b));
}

TEST_F(TimerFixture, RestartStartsTheWaitOverFromNow) {
    plat::TimerId id = sched.setTimeout(100, [this] { note("fired"); });
    runtime.advance(80);
    // Restarting at 80 moves the deadline from 100 to 80 + 100 = 180. Once the timer has fired its
    // id is spent, and restart returns false.
    EXPECT_TRUE(sched.restart(id));
    runtime.advance(99);
    EXPECT_TRUE(log.empty());
    runtime.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fired@180"}));
    EXPECT_FALSE(sched.restart(id));
}

TEST_F(TimerFixture, ScopedTimerCancelsWhenItGoes) {
    int n = 0;
    {
        plat::ScopedTimer t(sched, sched.setTimeout(10, [&] { ++n; }));
        EXPECT_TRUE(t.active());
    }
    runtime.advance(100);
    EXPECT_EQ(n, 0);
}

TEST_F(TimerFixture, CountDownTimerTicksThreeTimesThenCompletes) {
    plat::Timer timer(sched, 1000, 3);
    timer.tick.add([&] { note("tick" + std::to_string(timer.currentCount())); });
    timer.complete.add([&] { note("complete"); });
    timer.start();
    runtime.advance(1500);
    timer.stop();  // pausing keeps the count; start resumes with the rest
    runtime.advance(5000);
    // The clock is at 6500 here. The 500 ms waited before the stop are not credited, so a full
    // interval passes before tick 2 at 7500 and tick 3 at 8500.
    timer.start();
    runtime.advance(5000);
    EXPECT_EQ(log, (std::vector<std::string>{"tick1@1000", "tick2@7500", "tick3@8500", "complete@8500"}));
    EXPECT_FALSE(timer.running());
    timer.start();  // all repeats used: stays stopped
    EXPECT_FALSE(timer.running());
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
}

TEST_F(TimerFixture, TimerReleasedFromItsOwnTickIsSafe) {
    auto timer = std::make_unique<plat::Timer>(sched, 100, 1);
    int completes = 0;
    timer->complete.add([&] { ++completes; });
    // This resets the unique_ptr and so destroys the timer while its tick is being dispatched. The
    // completion that would follow this last tick must then not be sent.
    timer->tick.add([&] { timer.reset(); });
    timer->start();
    runtime.advance(200);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(completes, 0);
}

TEST(Scheduler, HandlesThatOutliveTheirRuntimeAreSafe) {
    plat::ManualClock clock;
    auto runtime = std::make_unique<plat::Runtime>(clock);
    plat::ScopedTimer scoped(runtime->scheduler(), runtime->scheduler().setTimeout(10, [] {}));
    auto timer = std::make_unique<plat::Timer>(runtime->scheduler(), 10, 1);
    timer->start();
    runtime.reset();  // a view released after the runtime: its handles must not reach into it
    EXPECT_FALSE(scoped.active());
    scoped.cancel();
    timer->stop();
    // With its scheduler gone, start has nothing to wait on and leaves the timer stopped.
    timer->start();
    EXPECT_FALSE(timer->running());
    timer.reset();
}

}  // namespace
