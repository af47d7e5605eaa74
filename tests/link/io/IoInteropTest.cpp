// The realtime client against the server library the protocol comes from:
// socket.io 2.x (Engine.IO 3) run by Node.js on 127.0.0.1 (tests/peers/io-peer.js).
//
// The runtime's clock follows real time while the test pumps the loop, and
// jumps ahead on demand: the peer's heartbeat runs in real time, while the
// watchdog's 3100 ms and 40 s pass in a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/client/RecordingListener.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/io/FakeShell.h"
#include "link/io/LivenessWatchdog.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "link/websocket/NodePeer.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/net/TcpSocket.h"

namespace okey {
namespace {

using nlohmann::json;
using transport::testing::NodePeer;
using Calls = std::vector<std::string>;
namespace RQ = SocketCodes::REQUEST;
namespace RS = SocketCodes::RESULT;

// Test orders the peer knows (outside every code range of the game).
constexpr int32_t SILENCE = 9001;
constexpr int32_t KICK = 9002;

const std::string TOKEN = "t0k.en-1_~ ş&x=y";  // needs escaping in a query

class IoInterop : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        if (!plat::TcpSocket::create(runtime)) GTEST_SKIP() << "the platform TCP socket is not available";
        const std::string why = NodePeer::missing("socket.io");
        if (!why.empty()) {
            // Missing tools skip a developer's run but fail CI, where they must be installed.
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        client.initialize();
        client.setConnectionRequestListener(&listener);
        client.setNotificationListener(&listener);
        client.setGameLogicListener(&listener);
        client.setChatListener(&listener);
        client.setConnectionDialogs(&dialogs);
        URLLoaderInline::setGlobal("token", TOKEN);
    }
    void TearDown() override {
        URLLoaderInline::removeGlobal("token");
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        unsetenv("OKEY_IO_PEER_PORT");
        unsetenv("OKEY_IO_PING_INTERVAL");
        unsetenv("OKEY_IO_PING_TIMEOUT");
        plat::Logger::setSink(previousSink);
    }

    // Starts the peer (on `port`, or any) and points the client's address at it.
    void startPeer(int pingInterval, int pingTimeout, int port = 0) {
        setenv("OKEY_IO_PEER_PORT", std::to_string(port).c_str(), 1);
        setenv("OKEY_IO_PING_INTERVAL", std::to_string(pingInterval).c_str(), 1);
        setenv("OKEY_IO_PING_TIMEOUT", std::to_string(pingTimeout).c_str(), 1);
        peer = std::make_unique<NodePeer>();
        ASSERT_TRUE(peer->start("io-peer.js"));
        URLPool::setServerBase("http://127.0.0.1:" + std::to_string(peer->port()) + "/");
    }
    void connectAndConfirm() {
        ASSERT_TRUE(client.connectWithCurrentToken());
        ASSERT_TRUE(pump([&] { return count("onConnectDone 0") == 1; }));
    }

    void sync() {
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        clock.setNow(real.count() + offset);
    }
    bool pump(const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            sync();
            runtime.runFrame();
            std::this_thread::yield();
        }
        return true;
    }
    void pumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        pump([&] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
    }
    // Moves the clock ahead at once (frames and timers run on the way).
    void jump(int64_t ms) {
        sync();
        runtime.advance(ms);
        offset += ms;
    }
    // Moves the clock to `ms` after the latest text send.
    void jumpToAfterLastSend(int64_t ms) {
        sync();
        const int64_t target = static_cast<int64_t>(transport::WebSocket::requestTimeStamp) + ms;
        if (target > clock.nowMs()) jump(target - clock.nowMs());
    }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(listener.calls.begin(), listener.calls.end(), call));
    }
    int peerLines(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : peer->lines()) n += l.starts_with(prefix);
        return n;
    }
    bool waitForPeer(const std::string& prefix, int n = 1) {
        return pump([&] { return peerLines(prefix) >= n; });
    }
    ResponseSubscription expect(int32_t code, std::vector<json>& into) {
        ResponseSubscription s;
        s.response = code;
        s.callback = [&into](const json& payload, const json&) { into.push_back(payload); };
        return s;
    }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int64_t offset = 0;
    plat::Logger::Sink previousSink;
    std::unique_ptr<NodePeer> peer;
    int transportsMade = 0;
    ZelkWSocketClient client{[this](const std::string& address) {
        ++transportsMade;
        return std::make_unique<transport::WebSocket>(address, "*");
    }};
    testing::RecordingListener listener;
    testing::ShellLog shell;
    testing::FakeDialogs dialogs{shell};
    testing::FakeScreens screens{shell};
};

TEST_F(IoInterop, ConnectsWithTheTokenAndIsConfirmed) {
    startPeer(25000, 5000);
    connectAndConfirm();
    ASSERT_TRUE(waitForPeer("CONNECTION "));
    std::string line;
    ASSERT_TRUE(peer->hasLine("CONNECTION ", &line));
    EXPECT_EQ(json::parse(line.substr(11)), (json{{"EIO", "3"}, {"transport", "websocket"}, {"token", TOKEN}}));
    EXPECT_EQ(listener.calls, Calls{"onConnectDone 0"});
    // The connecting indicator ends with the wait.
    EXPECT_EQ(shell.lines, (Calls{"indicator Bağlantı Sağlanıyor", "hideIndicator"}));
}

TEST_F(IoInterop, EventsBothWaysWithEveryKindOfPayload) {
    startPeer(25000, 5000);
    connectAndConfirm();
    const json payloads[] = {nullptr, true, false, 0, -42, 1.5, "Oyun Aranıyor...", json::array(),
                             json::array({1, "iki", json::array({3.25}), nullptr}), json::object(),
                             {{"roomSettings", {{"is_team", false}, {"min_coin", 750}, {"stage", nullptr}}}}};
    std::vector<json> echoed;
    std::vector<ResponseHandle> waits;
    for (const json& p : payloads) waits.push_back(client.send(RQ::GET_USER_SCORES, p, expect(RQ::GET_USER_SCORES, echoed)));
    ASSERT_TRUE(pump([&] { return echoed.size() >= std::size(payloads); }));
    // Replies carry no id: the first reply fires every waiting subscription.
    ASSERT_EQ(echoed.size(), std::size(payloads));
    EXPECT_EQ(echoed.front(), payloads[0]);
    ASSERT_TRUE(waitForPeer("EVENT 1076 ", static_cast<int>(std::size(payloads))));
    std::vector<json> seen;
    for (const std::string& l : peer->lines())
        if (l.starts_with("EVENT 1076 ")) seen.push_back(json::parse(l.substr(11)));
    ASSERT_EQ(seen.size(), std::size(payloads));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], payloads[i]) << i;

    // The peer answers each one: every payload comes back as sent.
    const int replies = static_cast<int>(std::size(payloads));
    ASSERT_TRUE(pump([&] {
        return std::count_if(listener.calls.begin(), listener.calls.end(),
                             [](const std::string& c) { return c.starts_with("onReceivedMessage 1076 "); }) == replies;
    }));
    int i = 0;
    for (const std::string& c : listener.calls) {
        if (!c.starts_with("onReceivedMessage 1076 ")) continue;
        EXPECT_EQ(json::parse(c.substr(23)), payloads[i]) << i;
        ++i;
    }

    // Pushed events reach their listener operations, after onReceivedMessage.
    listener.calls.clear();
    client.send(RQ::UPDATE_GAME_STATE);
    ASSERT_TRUE(pump([&] { return listener.calls.size() >= 4; }));
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 128 {\"turnSlot\":2}", "onStartTurn",
                                     "onReceivedMessage 10001 {\"message\":\"Merhaba\",\"slot\":1}",
                                     "onMessageReceived"}));
}

TEST_F(IoInterop, HeartbeatKeepsTheConnectionPastPingIntervalAndTimeout) {
    startPeer(200, 200);
    connectAndConfirm();
    pumpFor(1200);  // three times what the server grants without a ping
    EXPECT_GE(peerLines("PING"), 4);
    EXPECT_EQ(count("onDisConnectDone 0"), 0);
    EXPECT_EQ(peerLines("DISCONNECT"), 0);
    std::vector<json> state;
    ResponseHandle h = client.send(RQ::GET_TOURNAMENT_STATE, {{"type", "GOLD"}}, expect(RS::TOURNAMENT_STATE, state));
    ASSERT_TRUE(pump([&] { return !state.empty(); }));
    EXPECT_EQ(state[0], (json{{"type", "GOLD"}, {"state", 5}}));
}

TEST_F(IoInterop, ServerSideDisconnectIsReportedOnce) {
    startPeer(25000, 5000);
    connectAndConfirm();
    client.send(KICK);
    ASSERT_TRUE(pump([&] { return count("onDisConnectDone 0") == 1; }));
    ASSERT_TRUE(waitForPeer("DISCONNECT"));
    pumpFor(300);
    EXPECT_EQ(count("onDisConnectDone 0"), 1);
    EXPECT_EQ(client.websocket().readyState(), transport::WebSocketState::CLOSED);
}

TEST_F(IoInterop, RefusedConnectionIsAFailure) {
    startPeer(25000, 5000);
    URLLoaderInline::setGlobal("token", "refused");
    ASSERT_TRUE(client.connectWithCurrentToken());
    ASSERT_TRUE(pump([&] { return count("onDisConnectDone 0") == 1; }));
    pumpFor(200);
    EXPECT_EQ(listener.calls, Calls{"onDisConnectDone 0"});
    EXPECT_EQ(client.websocket().readyState(), transport::WebSocketState::CLOSED);
}

TEST_F(IoInterop, SilentServerIsLeftByTheWatchdog) {
    startPeer(10000, 10000);  // the server itself waits long for pings
    LivenessWatchdog watchdog(runtime, client.watchdogHooks(), &screens, &dialogs);
    screens.active = "GameScreen";
    connectAndConfirm();
    std::vector<json> answer;
    ResponseHandle h = client.send(SILENCE, nullptr, expect(SILENCE, answer));
    ASSERT_TRUE(pump([&] { return !answer.empty(); }));

    // From here on the server reads but never answers.
    client.send(RQ::GET_TOURNAMENT_STATE, json::object());
    ASSERT_TRUE(waitForPeer("EVENT 1079"));
    const double lastSend = transport::WebSocket::requestTimeStamp;
    jumpToAfterLastSend(LivenessWatchdog::RECONNECT_DELAY_MS - 1);
    EXPECT_EQ(transportsMade, 1);
    jump(1);
    EXPECT_EQ(transportsMade, 2);  // connected again, without a word to the listener
    ASSERT_TRUE(waitForPeer("CONNECTION ", 2));
    ASSERT_TRUE(pump([&] { return client.websocket().readyState() == transport::WebSocketState::OPEN; }));
    EXPECT_EQ(count("onDisConnectDone 0"), 0);

    // Still nothing: at 40 s after the send the player is taken out of the game.
    shell.lines.clear();
    ASSERT_EQ(transport::WebSocket::requestTimeStamp, lastSend);  // nothing sent since
    jumpToAfterLastSend(LivenessWatchdog::LEAVE_DELAY_MS - 1);
    EXPECT_TRUE(shell.lines.empty());
    jump(1);
    EXPECT_EQ(shell.lines, (Calls{"error Bağlantı sağlanamadığı için oyundan çıkarıldınız.", "popToRoot"}));
    EXPECT_TRUE(waitForPeer("EVENT 1010 null"));
}

TEST_F(IoInterop, ServerRestartedWhileConnectedIsFoundAgain) {
    startPeer(300, 300);
    const int port = peer->port();
    LivenessWatchdog watchdog(runtime, client.watchdogHooks(), &screens, &dialogs);
    connectAndConfirm();

    peer->stop();
    ASSERT_TRUE(pump([&] { return count("onDisConnectDone 0") == 1; }));
    startPeer(300, 300, port);

    // The heartbeat goes on into the closed connection; that send arms the
    // watchdog, which connects again to the new server.
    ASSERT_TRUE(pump([] { return LivenessWatchdog::reconnectPending(); }));
    jump(LivenessWatchdog::RECONNECT_DELAY_MS);
    ASSERT_TRUE(pump([&] { return count("onConnectDone 0") == 2; }));
    EXPECT_EQ(count("onDisConnectDone 0"), 1);
    ASSERT_TRUE(waitForPeer("CONNECTION "));

    std::vector<json> state;
    ResponseHandle h = client.send(RQ::GET_TOURNAMENT_STATE, {{"type", "SILVER"}}, expect(RS::TOURNAMENT_STATE, state));
    ASSERT_TRUE(pump([&] { return !state.empty(); }));
    EXPECT_EQ(state[0]["type"], "SILVER");
}

}  // namespace
}  // namespace okey
