// The watchdog's two timers on the manual clock. A text send is simulated by
// the transport's own sentMessage signal, which every text send fires.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/io/FakeShell.h"
#include "link/io/LivenessWatchdog.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {
namespace {

using testing::FakeDialogs;
using testing::FakeScreens;
using Log = testing::ShellLog;

class Watchdog : public ::testing::Test {
protected:
    // The sink is global to the process, so the former one is kept and put back in TearDown for
    // the tests that follow.
    void SetUp() override { previousSink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {}); }
    void TearDown() override { plat::Logger::setSink(previousSink); }

    // The signal is static and belongs to no connection, so a watchdog hears it without any socket
    // being made.
    void textSent() { transport::WebSocket::sentMessage.dispatch(); }
    // Both hooks write into the log that the fake screens and dialogs use, which lets a test
    // compare the order of hook calls and shell calls in one list.
    LivenessWatchdog::Hooks hooks() {
        return {[this] { log.lines.push_back("reconnect"); },
                [this] {
                    log.lines.push_back("leaveRoom");
                    textSent();  // the leave is itself a send
                }};
    }

    // Members are built in this order: the runtime takes the clock, and both fakes hold a
    // reference to the log, so neither may move above what it uses.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    Log log;
    FakeScreens screens{log};
    FakeDialogs dialogs{log};
    plat::Logger::Sink previousSink;
};

TEST_F(Watchdog, ReconnectsWhenNothingFollowsTheLatestSend) {
    LivenessWatchdog watchdog(runtime, hooks(), &screens, &dialogs);
    runtime.advance(10000);
    EXPECT_TRUE(log.lines.empty());  // idle until the first send

    textSent();
    runtime.advance(2000);
    textSent();  // re-armed: counts from here
    // The sends fall at 10000 and 12000. A timer left over from the first would fire within this
    // step, so the empty log shows that the second send replaced it.
    runtime.advance(LivenessWatchdog::RECONNECT_DELAY_MS - 1);
    EXPECT_TRUE(log.lines.empty());
    runtime.advance(1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"reconnect"});
    EXPECT_FALSE(LivenessWatchdog::reconnectPending());
    // Reconnecting doesn't count as an answer: the leave timer from the same send runs on.
    EXPECT_TRUE(LivenessWatchdog::leavePending());
}

TEST_F(Watchdog, LeavesTheTableOnlyOnTheGameScreen) {
    struct Case {
        std::string screen;
        std::vector<std::string> at40s;
    };
    const Case cases[] = {
        {"MainStackScreen", {}},
        {"EnteranceScreen", {}},
        {"GameScreen",
         {"error Bağlantı sağlanamadığı için oyundan çıkarıldınız.", "leaveRoom", "popToRoot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Made anew for each case and destroyed at the end of the pass, which also drops timers
        // still pending; a second one alive at the same time would throw.
        LivenessWatchdog watchdog(runtime, hooks(), &screens, &dialogs);
        screens.active = c.screen;
        textSent();
        runtime.advance(LivenessWatchdog::RECONNECT_DELAY_MS);
        log.lines.clear();
        // Together with the step above this stops 1 ms short of LEAVE_DELAY_MS, counted from the
        // send and not from the reconnect.
        runtime.advance(LivenessWatchdog::LEAVE_DELAY_MS - LivenessWatchdog::RECONNECT_DELAY_MS - 1);
        EXPECT_TRUE(log.lines.empty());
        runtime.advance(1);
        EXPECT_EQ(log.lines, c.at40s);
        log.lines.clear();
        // The leave's own send arms the timers once more: one more reconnect.
        runtime.advance(LivenessWatchdog::RECONNECT_DELAY_MS);
        EXPECT_EQ(log.lines, c.at40s.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{"reconnect"});
        log.lines.clear();
    }
}

TEST_F(Watchdog, ClearCancelsBothAndNothingElse) {
    LivenessWatchdog::clear();  // nothing armed: harmless
    LivenessWatchdog watchdog(runtime, hooks(), &screens, &dialogs);
    screens.active = "GameScreen";
    textSent();
    runtime.advance(3000);
    LivenessWatchdog::clear();
    // Zero stands for no timer, so clear() has to reset the ids as well as cancel.
    EXPECT_EQ(transport::WebSocket::warningClientTimeoutId, 0u);
    EXPECT_EQ(transport::WebSocket::clientTimeoutId, 0u);
    runtime.advance(LivenessWatchdog::LEAVE_DELAY_MS);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Watchdog, OneAtATimeAndGoneMeansGone) {
    {
        LivenessWatchdog watchdog(runtime, hooks(), &screens, &dialogs);
        EXPECT_THROW(LivenessWatchdog(runtime, hooks(), &screens, &dialogs), std::logic_error);
        textSent();
    }
    EXPECT_FALSE(LivenessWatchdog::reconnectPending());
    textSent();  // nobody listens any more
    runtime.advance(LivenessWatchdog::LEAVE_DELAY_MS);
    EXPECT_TRUE(log.lines.empty());
    // Must not throw: the destructor has to free the single place.
    LivenessWatchdog again(runtime, hooks(), &screens, &dialogs);
}

TEST_F(Watchdog, IdsOfARuntimeThatIsGoneReachNoOtherTimer) {
    std::unique_ptr<LivenessWatchdog> watchdog;
    {
        plat::ManualClock otherClock;
        plat::Runtime other(otherClock);
        watchdog = std::make_unique<LivenessWatchdog>(other, hooks(), &screens, &dialogs);
        textSent();
        // Without a real id from the other runtime the rest of the test would prove nothing.
        ASSERT_NE(transport::WebSocket::warningClientTimeoutId, 0u);
    }
    // Timer ids start over in every runtime: the old ones name ours now.
    bool fired = false;
    runtime.scheduler().setTimeout(10, [&] { fired = true; });
    runtime.scheduler().setTimeout(10, [] {});
    // The watchdog has outlived its runtime here. Neither clear() nor the destructor may use the
    // stored ids on the current scheduler, or the timer that sets fired would be cancelled.
    LivenessWatchdog::clear();
    watchdog.reset();
    runtime.advance(10);
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace okey
