// The packet layer over the transport's in-memory socket, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/io/FakeIoServer.h"
#include "link/io/LivenessWatchdog.h"
#include "link/io/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {
namespace {

using testing::FakeIoServer;

const std::string ADDRESS = "ws://127.0.0.1:3000/socket.io/";
const okey::WebSocket::QueryParameters QUERY = {{"EIO", "3"}, {"transport", "websocket"}, {"token", "T0K"}};

// Joins a real packet layer to the fake server and turns its three signals into strings in one
// list, so tests can compare both what was reported and in which order. The server is declared
// before io because io's factory captures it.
class PacketLayer : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        bag += io.connected.add([this] { events.push_back("connected"); });
        bag += io.disconnected.add([this](const nlohmann::json&) { events.push_back("disconnected"); });
        bag += io.eventReceived.add([this](int32_t code, const nlohmann::json& payload) {
            events.push_back("event " + std::to_string(code) + " " + payload.dump());
        });
    }
    void TearDown() override { plat::Logger::setSink(previousSink); }

    // Leaves an open connection with nothing recorded. Calling it again within a test replaces the
    // connection, which is how the table loops start each case afresh.
    void connectAndOpen(int pingInterval = 25000, int pingTimeout = 5000) {
        io.connect(ADDRESS, QUERY);
        server.open(pingInterval, pingTimeout);
        // The handshake itself logs "connected"; it is dropped so that a test sees only what it
        // causes.
        events.clear();
        server.received();
    }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    FakeIoServer server;
    okey::WebSocket io{server.factory()};
    std::vector<std::string> events;
    plat::ConnectionBag bag;
    plat::Logger::Sink previousSink;
};

TEST_F(PacketLayer, ConnectAddressCarriesTheQueryEncoded) {
    io.connect(ADDRESS, {{"EIO", "3"}, {"transport", "websocket"}, {"token", "a&b c=d#"}});
    // Each parameter ends in "&", the last one too. Escaping turns "a&b c=d#" into
    // "a%26b%20c%3Dd%23"; a bare "&" would split the token and a bare "#" would cut the query off.
    const std::string query = "EIO=3&transport=websocket&token=a%26b%20c%3Dd%23&";
    EXPECT_EQ(io.fullAddress(), ADDRESS + "?" + query);
    server.accept();
    EXPECT_EQ(server.requestLine, "GET /socket.io/?" + query + " HTTP/1.1");
    EXPECT_EQ(server.wire->port, 3000);
}

TEST_F(PacketLayer, ReactsToEachPacketKind) {
    struct Case {
        std::string text;
        std::vector<std::string> events;
        // Only the refusals, type 4, are expected to close the transport. A plain "41" reports the
        // loss but leaves the socket open.
        bool closesTransport = false;
    };
    // An event code has to be a whole number that fits int32: 137.0 passes as 137, while 128.5 and
    // 4294967296, which is 2 to the 32nd, are dropped. A missing payload arrives as null.
    const Case cases[] = {
        {"40", {"connected"}},
        {"41", {"disconnected"}},
        {"42[128,{\"turnSlot\":2}]", {"event 128 {\"turnSlot\":2}"}},
        {"421[128,{\"turnSlot\":2}]", {"event 128 {\"turnSlot\":2}"}},
        {"42[1010]", {"event 1010 null"}},
        {"42[137.0,[1,2]]", {"event 137 [1,2]"}},
        {"44\"unauthorized\"", {"disconnected"}, true},  // a refused connection is a lost one
        {"44{\"message\":\"nope\"}", {"disconnected"}, true},
        // Events we cannot read are dropped, never indexed blindly.
        {"42\"text\"", {}},
        {"42[]", {}},
        {"42[\"128\",{}]", {}},
        {"42[128.5,{}]", {}},
        {"42[4294967296,{}]", {}},
        {"42{\"0\":128}", {}},
        {"42[128,", {}},
        {"43[1]", {}},
        {"46[1]", {}},
        {"4", {}},
        {"1", {}},
        {"2", {}},
        {"5", {}},
        {"6", {}},
        {"", {}},
        {"x42[1]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        connectAndOpen();
        server.send(c.text);
        EXPECT_EQ(events, c.events);
        const std::vector<std::string> written = server.received();
        // received() empties the wire, so the result is kept first. A close counts only as the
        // last frame written.
        EXPECT_EQ(!written.empty() && written.back() == "<close>", c.closesTransport);
    }
}

// The payload is the first argument but the second element on the wire. A null payload is still
// written out, so the array has two elements in each case.
TEST_F(PacketLayer, SendEventWritesCodeAndPayload) {
    connectAndOpen();
    EXPECT_EQ(io.sendEvent(nullptr, 1010), transport::SendResult::Sent);
    EXPECT_EQ(io.sendEvent({{"roomId", "r1"}, {"slotId", 2}}, 1007), transport::SendResult::Sent);
    // The valid pair C3 BC stays, while the stray FF becomes EF BF BD, the replacement character.
    // Without that replacement the JSON writer would throw.
    EXPECT_EQ(io.sendEvent(std::string("\xC3\xBC\xFF"), 10000), transport::SendResult::Sent);  // broken UTF-8
    EXPECT_EQ(server.received(), (std::vector<std::string>{"42[1010,null]", "42[1007,{\"roomId\":\"r1\",\"slotId\":2}]",
                                                           "42[10000,\"\xC3\xBC\xEF\xBF\xBD\"]"}));
}

TEST_F(PacketLayer, OrderedPayloadsKeepTheirFieldOrderOnTheWire) {
    connectAndOpen();
    // A plain json object sorts its keys and would put block before moveType, and isFakeOkey
    // before value. The ordered type keeps the order of insertion through both levels.
    nlohmann::ordered_json move;
    move["moveType"] = 1;
    move["block"] = {{"colorIndex", 2}, {"value", 7}, {"isFakeOkey", false}, {"isOkey", false}, {"rawIndex", 58}};
    EXPECT_EQ(io.sendOrderedEvent(move, 1031), transport::SendResult::Sent);
    EXPECT_EQ(server.received(),
              (std::vector<std::string>{
                  "42[1031,{\"moveType\":1,\"block\":{\"colorIndex\":2,\"value\":7,\"isFakeOkey\":false,"
                  "\"isOkey\":false,\"rawIndex\":58}}]"}));
}

TEST_F(PacketLayer, SendFailuresAreReturnedNotThrown) {
    EXPECT_EQ(io.sendEvent(nullptr, 1010), transport::SendResult::Dropped);  // never connected
    io.connect(ADDRESS, QUERY);
    // Between connect() and the server's answer the result differs from Dropped, so a caller can
    // tell a connection still being made from one that is absent or lost.
    EXPECT_EQ(io.sendEvent(nullptr, 1010), transport::SendResult::NotConnectedYet);
    server.open();
    server.drop();
    EXPECT_EQ(io.sendEvent(nullptr, 1010), transport::SendResult::Dropped);
    // Only the server's drop is reported; the failed sends before and after it add no loss of
    // their own.
    EXPECT_EQ(count("disconnected"), 1);
}

// With an interval of 1000 and a time-out of 500, the first ping leaves at 1000 and the pong comes
// at 1499, 1 ms before the limit. The next ping is due at 2499, not at 2000, and with no answer
// the connection is lost at 2999.
TEST_F(PacketLayer, HeartbeatFollowsTheOpenPacket) {
    connectAndOpen(1000, 500);
    runtime.advance(999);
    EXPECT_TRUE(server.received().empty());
    runtime.advance(1);
    EXPECT_EQ(server.received(), std::vector<std::string>{"2"});
    runtime.advance(499);
    server.send("3");
    runtime.advance(999);
    EXPECT_TRUE(server.received().empty());  // the next ping counts from the pong
    runtime.advance(1);
    EXPECT_EQ(server.received(), std::vector<std::string>{"2"});
    EXPECT_TRUE(events.empty());

    // No pong within the time-out: lost once, and the transport is closed.
    runtime.advance(500);
    EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
    EXPECT_EQ(server.received(), std::vector<std::string>{"<close>"});
    // Long enough for several more intervals: a lost connection must neither ping nor report
    // again.
    runtime.advance(5000);
    EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
    EXPECT_TRUE(server.received().empty());
}

TEST_F(PacketLayer, UnusableHeartbeatSettingsFallBackToDefaults) {
    // Covers zero, negative, fractional, oversized, missing and wrongly typed values, and data
    // that isn't an object at all. Each has to give the defaults without throwing.
    const std::string cases[] = {
        "{\"pingInterval\":0,\"pingTimeout\":-5}",
        "{\"pingInterval\":\"1000\",\"pingTimeout\":null}",
        "{\"pingInterval\":1e12,\"pingTimeout\":600001}",
        "{\"pingInterval\":1000.5}",
        "{}",
        "[1000,500]",
        "\"text\"",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const auto info = okey::WebSocket::readSocketInfo(nlohmann::json::parse(c));
        EXPECT_EQ(info.pingInterval, okey::WebSocket::DEFAULT_PING_INTERVAL_MS);
        EXPECT_EQ(info.pingTimeout, okey::WebSocket::DEFAULT_PING_TIMEOUT_MS);
    }
    // The limits themselves are allowed: 600000 passes as an interval and 1 as a time-out, while
    // the table above has 0 refused as an interval and 600001 as a time-out.
    const auto good = okey::WebSocket::readSocketInfo({{"pingInterval", 600000}, {"pingTimeout", 1}});
    EXPECT_EQ(good.pingInterval, 600000);
    EXPECT_EQ(good.pingTimeout, 1);

    // An open packet that is not JSON at all still gives a heartbeat.
    io.connect(ADDRESS, QUERY);
    // accept() is used instead of open(), which would send a well-formed open packet and hide the
    // case. No "40" follows either, so the heartbeat starts from the open packet alone.
    server.accept();
    server.send("0garbage");
    runtime.advance(okey::WebSocket::DEFAULT_PING_INTERVAL_MS);
    EXPECT_EQ(server.received(), std::vector<std::string>{"2"});
}

TEST_F(PacketLayer, ConnectReplacesTheOldConnectionAndItsTimers) {
    connectAndOpen(1000, 500);
    runtime.advance(1000);  // a ping is out, its time-out pending
    const transport::WebSocket* old = io.currentTransport();
    io.connect(ADDRESS, QUERY);
    EXPECT_NE(io.currentTransport(), old);
    // Both transports go over the same wire, so its count shows that a second socket was really
    // made.
    EXPECT_EQ(server.wire->sockets, 2);
    EXPECT_TRUE(events.empty());  // the old connection goes without a word
    // The longer interval keeps the two heartbeats apart: a ping or a loss within the next 10 s
    // could only come from the old connection.
    server.open(10000, 5000);
    events.clear();
    server.received();

    // The old ping's time-out would have fallen here.
    runtime.advance(600);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(io.readyState(), transport::WebSocketState::OPEN);
    EXPECT_TRUE(server.received().empty());
    // 600 + 9400 makes 10000, the new interval counted from the new open packet.
    runtime.advance(9400);
    EXPECT_EQ(server.received(), std::vector<std::string>{"2"});
}

TEST_F(PacketLayer, ListenerMayConnectAgainWhenTheConnectionIsLost) {
    connectAndOpen(1000, 500);
    // Connects from inside the dispatch, so the layer already holds a new transport when the
    // handling of the refusal goes on.
    bag += io.disconnected.add([this](const nlohmann::json&) { io.connect(ADDRESS, QUERY); });
    server.send("44\"unauthorized\"");
    // Closing the refused transport afterwards must not count as a second loss, which would run
    // the listener again and connect without end.
    EXPECT_EQ(count("disconnected"), 1);
    // The refusal closes the connection it came on, not the new one.
    EXPECT_EQ(io.readyState(), transport::WebSocketState::CONNECTING);
    server.open();
    EXPECT_EQ(count("connected"), 1);
}

TEST_F(PacketLayer, BadAddressIsReportedOnTheLoop) {
    okey::WebSocket plain;  // the real transport factory
    int lost = 0;
    bag += plain.disconnected.add([&](const nlohmann::json&) { ++lost; });
    plain.connect("http://127.0.0.1:3000/socket.io/", QUERY);
    // The loss is held back until the next frame, so a listener is never called while connect() is
    // still running.
    EXPECT_EQ(lost, 0);
    runtime.runFrame();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(plain.sendEvent(nullptr, 1010), transport::SendResult::Dropped);
}

// Messages from the server disarm the watchdog that a send has armed: a pong, the connect
// confirmation or an event. The last sign has no readable code and reaches no event listener, yet
// still shows that the server is alive.
TEST_F(PacketLayer, SignsOfLifeClearTheWatchdog) {
    int reconnects = 0;
    // The leave hook and both shell pointers can stay empty because the clock never gets as far as
    // the leave delay.
    LivenessWatchdog watchdog(runtime, {[&] { ++reconnects; }, {}}, nullptr, nullptr);
    const std::string signs[] = {"3", "40", "42[128,{}]", "42\"no code\""};
    for (const std::string& s : signs) {
        SCOPED_TRACE(s);
        connectAndOpen();
        // The send comes after the handshake, whose "40" would otherwise disarm the watchdog again
        // before the case starts.
        io.sendEvent(nullptr, 1079);
        ASSERT_TRUE(LivenessWatchdog::reconnectPending());
        server.send(s);
        EXPECT_FALSE(LivenessWatchdog::reconnectPending());
        EXPECT_FALSE(LivenessWatchdog::leavePending());
    }
    // What is no sign of life leaves the watchdog armed.
    connectAndOpen();
    io.sendEvent(nullptr, 1079);
    server.send("6");
    server.send("43[1]");
    runtime.advance(LivenessWatchdog::RECONNECT_DELAY_MS);
    EXPECT_EQ(reconnects, 1);
}

}  // namespace
}  // namespace okey

namespace okey {
namespace {

TEST_F(PacketLayer, CloseOnPurposeEndsTheConnectionWithoutReportingALoss) {
    connectAndOpen(1000, 500);
    io.close();
    EXPECT_EQ(server.received(), std::vector<std::string>{"<close>"});
    EXPECT_EQ(io.sendEvent(nullptr, 1010), transport::SendResult::Dropped);
    // Five intervals of 1000 ms, enough to show a heartbeat timer that outlived close().
    runtime.advance(5000);
    EXPECT_TRUE(server.received().empty()) << "no heartbeat after the close";
    EXPECT_EQ(count("disconnected"), 0);
    // A later connect opens a new connection as usual.
    io.connect(ADDRESS, QUERY);
    server.open();
    EXPECT_EQ(count("connected"), 1);
}

TEST_F(PacketLayer, AFrameAboveTheLimitIsLoggedOnceWithItsReason) {
    connectAndOpen();
    std::vector<std::pair<plat::LogLevel, std::string>> lines;
    // Replaces the silent sink from SetUp for this test; TearDown still restores the one saved
    // before it.
    plat::Logger::setSink([&](plat::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    // The length announced is 16 * 1024 * 1024 = 16777216 bytes, sixteen times the limit of
    // 1048576. It is refused on the header, with no payload having to arrive.
    server.wire->deliver(transport::testing::serverHeader(2, 16 * 1024 * 1024));
    EXPECT_EQ(events, (std::vector<std::string>{"disconnected"}));
    EXPECT_EQ(server.received(), (std::vector<std::string>{"<close>"}));
    std::vector<std::string> warnings;
    // Lines below Warning are left out, so other logging may change freely, but a second warning
    // for the same drop would fail the comparison.
    for (const auto& [level, line] : lines)
        if (level >= plat::LogLevel::Warning) warnings.push_back(line);
    EXPECT_EQ(warnings, (std::vector<std::string>{"WebSocket: Dropping Connection. Code: 1009 - Received frame size of "
                                                  "16777216exceeds maximum accepted frame size of 1048576"}));
}

}  // namespace
}  // namespace okey
