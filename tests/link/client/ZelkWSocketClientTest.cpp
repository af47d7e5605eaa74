// The realtime client over the in-memory socket, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/client/RecordingListener.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/io/FakeIoServer.h"
#include "link/io/FakeShell.h"
#include "link/io/LivenessWatchdog.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {
namespace {

using nlohmann::json;
using testing::FakeIoServer;
using testing::RecordingListener;
using Calls = std::vector<std::string>;

namespace GL = SocketCodes::GAME_LOGIC;
namespace RS = SocketCodes::RESULT;
namespace RQ = SocketCodes::REQUEST;

const std::string URL = "ws://127.0.0.1:3000/socket.io/";
const std::string TOKEN = "s3cr3t-T0k3n";

// Joins a client, a scripted server and one listener in all four roles, on a clock that moves only
// when a test advances it. Subscriptions made by noting() write to the listener's log too, so one
// vector shows the order of listeners and subscriptions together.
class RealtimeClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines are captured for the tests that search them; the sink in place before is kept
        // for TearDown.
        previousSink = plat::Logger::setSink([this](plat::LogLevel, const std::string& line) { logs.push_back(line); });
        client.initialize();
        client.setConnectionRequestListener(&listener);
        client.setNotificationListener(&listener);
        client.setGameLogicListener(&listener);
        client.setChatListener(&listener);
        client.setConnectionDialogs(&dialogs);
    }
    void TearDown() override {
        // The capturing sink writes to logs through this, so it must be gone before the fixture's
        // members are destroyed.
        plat::Logger::setSink(previousSink);
        // The token and the server base are shared by the whole process. A token left behind would
        // break NeverConnectsWithoutAToken, which starts with none held.
        URLLoaderInline::removeGlobal("token");
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
    }

    // Brings the client to an open connection and then empties the listener's log, the shell's log
    // and the frames the server has received, so a test sees just what it causes itself.
    void connectAndOpen() {
        ASSERT_TRUE(client.connect(URL, TOKEN));
        server.open();
        listener.calls.clear();
        shell.lines.clear();
        server.received();
    }
    // Frames an event as Socket.IO does: 4 for a message, 2 for an event, then an array of code
    // and payload. With code 128 and {"turnSlot":1} the client receives 42[128,{"turnSlot":1}].
    void push(int32_t code, const json& payload) { server.send("42" + json::array({code, payload}).dump()); }
    // A subscription that notes its name and what it was given.
    ResponseSubscription noting(int32_t response, const std::string& name, json conds = nullptr,
                                json params = json::array(), bool always = false) {
        ResponseSubscription s;
        s.response = response;
        // The name is captured by value because the callback runs after noting() has returned.
        // Params are added to the line only when there are some, as in: set {"moveType":3} ["t"].
        s.callback = [this, name](const json& payload, const json& p) {
            listener.calls.push_back(name + " " + payload.dump() + (p.empty() ? "" : " " + p.dump()));
        };
        s.conds = std::move(conds);
        s.params = std::move(params);
        s.always = always;
        return s;
    }

    // The order of declaration counts: the runtime is built from the clock and the client from the
    // server's factory, so each source comes first and is destroyed later.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    FakeIoServer server;
    ZelkWSocketClient client{server.factory()};
    RecordingListener listener;
    testing::ShellLog shell;
    testing::FakeDialogs dialogs{shell};
    testing::FakeScreens screens{shell};
    std::vector<std::string> logs;
    plat::Logger::Sink previousSink;
};

TEST_F(RealtimeClient, ConnectsWithTheTokenInTheQueryAndNeverLogsIt) {
    ASSERT_TRUE(client.connect(URL, TOKEN));
    EXPECT_EQ(server.addresses, Calls{URL + "?EIO=3&transport=websocket&token=" + TOKEN + "&"});
    EXPECT_EQ(shell.lines, Calls{"indicator Bağlantı Sağlanıyor"});
    // The server has not answered yet, so the send is refused instead of being queued.
    EXPECT_EQ(client.send(RQ::LEAVE_ROOM), transport::SendResult::NotConnectedYet);
    server.open();
    // Opening, losing the connection and sending after the loss take the client through several
    // states before the log is searched.
    server.drop();
    client.send(RQ::LEAVE_ROOM);
    // Without this check the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(logs.empty());
    for (const std::string& line : logs) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
}

TEST_F(RealtimeClient, TheConnectingIndicatorLastsAsLongAsItsAttempt) {
    using Notice = ZelkWSocketClient::Notice;
    const Calls shown{"indicator Bağlantı Sağlanıyor"};
    const Calls ended{"indicator Bağlantı Sağlanıyor", "hideIndicator"};
    // Each case starts an attempt, runs outcome to end it and compares everything the shell was
    // told. The cases share one client, so each has to leave it ready for the next connect.
    struct Case {
        const char* name;
        Notice notice;
        std::function<void()> outcome;
        Calls lines;
    } cases[] = {
        {"confirmed", Notice::Indicator, [&] { server.open(); }, ended},
        {"failed", Notice::Indicator, [&] { server.drop(); }, ended},
        {"refused by the server",
         Notice::Indicator,
         [&] {
             // Here the transport itself succeeds. The server sends the opening handshake by hand
             // and then a 44 error packet in place of the connect confirmation, so the refusal
             // comes from the Socket.IO layer and not from a lost socket.
             server.accept();
             server.send(R"(0{"sid":"s2","upgrades":[],"pingInterval":25000,"pingTimeout":5000})");
             server.send(R"(44"unauthorized")");
         },
         ended},
        {"closed on purpose", Notice::Indicator, [&] { client.disconnect(); }, ended},
        // Behind the retry dialog: nothing shown, nothing to end.
        {"quiet, confirmed", Notice::Quiet, [&] { server.open(); }, {}},
        {"quiet, failed", Notice::Quiet, [&] { server.drop(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.lines.clear();
        ASSERT_TRUE(client.connect(URL, TOKEN, c.notice));
        EXPECT_EQ(shell.lines, c.notice == Notice::Quiet ? Calls{} : shown) << "up while the attempt runs";
        c.outcome();
        EXPECT_EQ(shell.lines, c.lines);
        // For the confirmed case this closes a connection that is still open; for the others the
        // attempt is already over. In none of them may a second hideIndicator appear.
        client.disconnect();
        EXPECT_EQ(shell.lines, c.lines) << "ended once";
    }
}

TEST_F(RealtimeClient, NeverConnectsWithoutAToken) {
    EXPECT_FALSE(client.connect(URL, ""));
    EXPECT_FALSE(client.connectWithCurrentToken());  // signed out: no token held
    // A refused connect must leave no trace: no socket was asked for and no indicator was shown.
    EXPECT_TRUE(server.addresses.empty());
    EXPECT_TRUE(shell.lines.empty());

    // With a sign-in, the current token and the realtime twin of the server.
    URLPool::setServerBase("http://127.0.0.1:4100/");
    // connectWithCurrentToken takes no arguments: the token comes from this global, and the
    // address from the server base with http turned into ws and the socket.io path added.
    URLLoaderInline::setGlobal("token", TOKEN);
    EXPECT_TRUE(client.connectWithCurrentToken());
    EXPECT_EQ(server.addresses, Calls{"ws://127.0.0.1:4100/socket.io/?EIO=3&transport=websocket&token=" + TOKEN + "&"});
}

TEST_F(RealtimeClient, ReportsTheConnectionConfirmedAndLostOnce) {
    ASSERT_TRUE(client.connect(URL, TOKEN));
    server.open();
    EXPECT_EQ(listener.calls, Calls{"onConnectDone 0"});
    listener.calls.clear();
    // 41 is the Socket.IO disconnect packet, and the drop after it closes the socket underneath.
    // The two are one loss to the listener, so a single onDisConnectDone is expected.
    server.send("41");
    server.drop();
    EXPECT_EQ(listener.calls, Calls{"onDisConnectDone 0"});
}

TEST_F(RealtimeClient, EveryCodeReachesItsOperationAfterOnReceivedMessage) {
    struct Route {
        int32_t code;
        const char* operation;  // null: only onReceivedMessage
    };
    // The codes are plain numbers and not the SocketCodes constants, so this table does not follow
    // along when a constant changes. The rows with null must still arrive in onReceivedMessage,
    // the negative code included.
    const Route routes[] = {
        {120, "onGamePrepared"},      {121, "onGameStarted"},
        {122, "onGameStopped"},       {123, "onGameCompleted"},
        {113, "onMoveCompleted"},     {105, "onUserJoinedRoom"},
        {106, "onUserLeftRoom"},      {131, "onTurnTimeout"},
        {133, "onRoundCompleted"},    {127, "onSentInitialHand"},
        {128, "onStartTurn"},         {132, "onPenalty"},
        {130, "onUpdatedGameInfo"},   {10001, "onMessageReceived"},
        {10003, "onPrivateMessageReceived"}, {12, "onAchievementGained"},
        {15, "onUserJoinedTournament"}, {17, "onUserLeftTournament"},
        {134, "onRoundPrepared"},     {136, "onGameResumed"},
        {137, "onStateUpdated"},      {129, "onInvalidMove"},
        {1088, "onSentGift"},         {18, "onResponded"},
        {140, "onBotWork"},           {141, "onUserHandFinished"},
        {1010, nullptr},              {1085, nullptr},
        {16, nullptr},                {13, nullptr},
        {139, nullptr},               {-7, nullptr},
    };
    connectAndOpen();
    for (const Route& r : routes) {
        SCOPED_TRACE(r.code);
        listener.calls.clear();
        push(r.code, {{"n", r.code}});
        // Code 120, for example, expects the line onReceivedMessage 120 {"n":120} first and
        // onGamePrepared second. An extra or a swapped call fails the comparison.
        Calls expected{"onReceivedMessage " + std::to_string(r.code) + " {\"n\":" + std::to_string(r.code) + "}"};
        if (r.operation) expected.push_back(r.operation);
        EXPECT_EQ(listener.calls, expected);
    }
}

TEST_F(RealtimeClient, PayloadsOfEveryKindArePassedOnUntouched) {
    // 4294967296 is one more than 32 bits can hold, so a payload narrowed on the way would arrive
    // as 0.
    const json payloads[] = {nullptr, true, 0, -12, 4294967296u, 2.5, "Oyun Aranıyor...", json::array(),
                             json::array({1, "a", json::array({nullptr})}), json::object(),
                             {{"users", json::array({{{"_id", "u1"}, {"slot", 3}}})}, {"min_coin", 750}}};
    connectAndOpen();
    // onStartTurn stores its payload while onReceivedMessage does not, so each push adds exactly
    // one entry and the indexes below line up.
    for (const json& p : payloads) push(GL::START_TURN, p);
    // This has to stop the test on a mismatch, since the loop below indexes both sequences by the
    // same count.
    ASSERT_EQ(listener.payloads.size(), std::size(payloads));
    for (std::size_t i = 0; i < std::size(payloads); ++i) EXPECT_EQ(listener.payloads[i], payloads[i]) << i;
}

TEST_F(RealtimeClient, SubscriptionsFireAfterTheListeners) {
    connectAndOpen();
    ResponseHandle h = client.send(RQ::UPDATE_GAME_STATE, nullptr, noting(GL::START_TURN, "sub"));
    EXPECT_TRUE(h.sent());
    EXPECT_EQ(server.received(), Calls{"42[1087,null]"});
    push(GL::START_TURN, {{"turnSlot", 1}});
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 128 {\"turnSlot\":1}", "onStartTurn", "sub {\"turnSlot\":1}"}));
    // A subscription without always is used up by its first match, and the handle reports that.
    EXPECT_FALSE(h.waiting());
}

TEST_F(RealtimeClient, EveryWaitingSubscriptionOfTheCodeFiresOnceOldestFirst) {
    connectAndOpen();
    // Both handles wait for the same code, although the payloads they were sent with differ; what
    // was asked plays no part in which answer a subscription receives.
    ResponseHandle first = client.send(RQ::GET_TOURNAMENT_STATE, {{"type", "GOLD"}}, noting(RS::TOURNAMENT_STATE, "first"));
    ResponseHandle second = client.send(RQ::GET_TOURNAMENT_STATE, json::object(), noting(RS::TOURNAMENT_STATE, "second"));
    EXPECT_EQ(client.waitingCount(RS::TOURNAMENT_STATE), 2u);
    push(RS::TOURNAMENT_STATE, {{"type", 5}});
    push(RS::TOURNAMENT_STATE, {{"type", 6}});
    // The first event uses up both subscriptions, so the second one finds none. Code 16 has no
    // listener operation either, which leaves onReceivedMessage alone.
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 16 {\"type\":5}", "first {\"type\":5}", "second {\"type\":5}",
                                     "onReceivedMessage 16 {\"type\":6}"}));
    EXPECT_EQ(client.waitingCount(RS::TOURNAMENT_STATE), 0u);
}

TEST_F(RealtimeClient, ConditionsDecideEachSubscriptionAlone) {
    connectAndOpen();
    // This one needs both fields to match, and its params ["t"] are handed back to the callback
    // beside the payload.
    ResponseHandle set = client.send(RQ::MOVE, {{"moveType", 3}},
                                     noting(GL::MOVE_COMPLETED, "set", {{"moveType", 3}, {"openType", "set"}}, {"t"}));
    ResponseHandle discard = client.send(RQ::MOVE, {{"moveType", 1}},
                                         noting(GL::MOVE_COMPLETED, "discard", {{"moveType", "1"}}));
    // A moveType of 2 meets neither set of conditions. A subscription that does not match is not
    // used up and goes on waiting.
    push(GL::MOVE_COMPLETED, {{"moveType", 2}});
    EXPECT_TRUE(set.waiting());
    EXPECT_TRUE(discard.waiting());
    listener.calls.clear();
    // The text "3" meets the condition 3 by loose equality, and turnSlot is ignored as no
    // condition names it. The other subscription wants "1" and stays.
    push(GL::MOVE_COMPLETED, {{"moveType", "3"}, {"openType", "set"}, {"turnSlot", 0}});
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 113 {\"moveType\":\"3\",\"openType\":\"set\",\"turnSlot\":0}",
                                     "onMoveCompleted",
                                     "set {\"moveType\":\"3\",\"openType\":\"set\",\"turnSlot\":0} [\"t\"]"}));
    EXPECT_FALSE(set.waiting());
    EXPECT_TRUE(discard.waiting());
    listener.calls.clear();
    push(GL::MOVE_COMPLETED, {{"moveType", 1}});
    EXPECT_EQ(listener.calls.back(), "discard {\"moveType\":1}");
    EXPECT_FALSE(discard.waiting());
}

TEST_F(RealtimeClient, AnAlwaysSubscriptionFiresWhileItsOwnerHoldsIt) {
    connectAndOpen();
    // The handle sits in a unique_ptr so that the test can destroy it at a chosen moment; its
    // destruction is what withdraws the subscription.
    auto page = std::make_unique<ResponseHandle>(client.send(
        RQ::JOIN_ROOM_SELECTION_AREA, nullptr, noting(RS::ROOM_LIST_UPDATED, "list", nullptr, json::array(), true)));
    for (int i = 0; i < 3; ++i) push(RS::ROOM_LIST_UPDATED, json::array({i}));
    EXPECT_EQ(std::count_if(listener.calls.begin(), listener.calls.end(),
                            [](const std::string& c) { return c.starts_with("list"); }),
              3);
    // Three events have fired it and it still waits, unlike a subscription that is made without
    // always.
    EXPECT_TRUE(page->waiting());
    page.reset();  // the page is released
    listener.calls.clear();
    push(RS::ROOM_LIST_UPDATED, json::array());
    EXPECT_EQ(listener.calls, Calls{"onReceivedMessage 13 []"});
    EXPECT_EQ(client.waitingCount(RS::ROOM_LIST_UPDATED), 0u);
}

TEST_F(RealtimeClient, CallbacksMaySendSubscribeAndWithdraw) {
    connectAndOpen();
    ResponseHandle later;
    ResponseHandle victim;
    ResponseSubscription outer = noting(RS::TOURNAMENT_STATE, "outer");
    // Changes the set of subscriptions while an event is being handed out. The one added here must
    // wait for the next event, and the one cancelled here must not see the current event even
    // though it was waiting when the event arrived.
    outer.callback = [&](const json&, const json&) {
        listener.calls.push_back("outer");
        later = client.send(RQ::GET_TOURNAMENT_STATE, nullptr, noting(RS::TOURNAMENT_STATE, "later"));
        victim.cancel();
    };
    ResponseHandle h = client.send(RQ::GET_TOURNAMENT_STATE, nullptr, std::move(outer));
    // It is sent after outer and would fire after it, so the cancel inside outer's callback comes
    // in time.
    victim = client.send(RQ::GET_TOURNAMENT_STATE, nullptr, noting(RS::TOURNAMENT_STATE, "victim"));
    // Takes away the frames of the two sends above, so the later check sees just the frame sent
    // from inside the callback.
    server.received();
    push(RS::TOURNAMENT_STATE, 1);
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 16 1", "outer"}));
    EXPECT_EQ(server.received(), Calls{"42[1079,null]"});
    listener.calls.clear();
    // Now later receives the event. Outer was used up by the first one and the victim was
    // withdrawn.
    push(RS::TOURNAMENT_STATE, 2);
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 16 2", "later 2"}));
}

TEST_F(RealtimeClient, AFailingCallbackKeepsTheEventFromNoOtherOne) {
    std::vector<std::string> uncaught;
    // What a callback throws is caught by the dispatch and ends up in this handler, so the test
    // can read its message while the event goes on to the next subscription.
    runtime.setUncaughtErrorHandler([&](const plat::UncaughtError& e) { uncaught.push_back(e.message); });
    connectAndOpen();
    ResponseSubscription bad = noting(RS::RESPOND, "bad");
    bad.callback = [](const json&, const json&) { throw std::runtime_error("boom"); };
    // The failing subscription is the older one, so it throws before the good one has had its
    // turn.
    ResponseHandle a = client.send(RQ::UPDATE_GAME_STATE, nullptr, std::move(bad));
    ResponseHandle b = client.send(RQ::UPDATE_GAME_STATE, nullptr, noting(RS::RESPOND, "good"));
    push(RS::RESPOND, nullptr);
    EXPECT_EQ(listener.calls, (Calls{"onReceivedMessage 18 null", "onResponded", "good null"}));
    EXPECT_EQ(uncaught, Calls{"boom"});
}

TEST_F(RealtimeClient, SendWhileOpeningIsRefusedAndItsSubscriptionNotKept) {
    ASSERT_TRUE(client.connect(URL, TOKEN));
    // A refused send never reached the server, so no answer can be expected and the subscription
    // is discarded with it. Callers learn this from sendResult().
    ResponseHandle early = client.send(RQ::GET_TOURNAMENT_STATE, nullptr, noting(RS::TOURNAMENT_STATE, "early"));
    EXPECT_EQ(early.sendResult(), transport::SendResult::NotConnectedYet);
    EXPECT_FALSE(early.waiting());
    EXPECT_EQ(client.waitingCount(RS::TOURNAMENT_STATE), 0u);

    // After a loss the send is dropped, but its subscription waits across the reconnection.
    server.open();
    server.drop();
    ResponseHandle lost = client.send(RQ::GET_TOURNAMENT_STATE, nullptr, noting(RS::TOURNAMENT_STATE, "lost"));
    EXPECT_EQ(lost.sendResult(), transport::SendResult::Dropped);
    EXPECT_TRUE(lost.waiting());
    // The same client connects again, and the subscription made while it was offline is still in
    // its list.
    ASSERT_TRUE(client.connect(URL, TOKEN));
    server.open();
    listener.calls.clear();
    push(RS::TOURNAMENT_STATE, 4);
    EXPECT_EQ(listener.calls.back(), "lost 4");
}

TEST_F(RealtimeClient, IsASingleton) {
    // The fixture's client was built directly, not through getInstance(), and its constructor
    // registered it as the one instance.
    EXPECT_EQ(&ZelkWSocketClient::getInstance(), &client);
    try {
        // The constructor throws while another client is alive. FAIL() ends the test if it does
        // not.
        ZelkWSocketClient second;
        FAIL() << "a second client was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "call getInstance method");
    }
}

TEST_F(RealtimeClient, WatchdogReconnectsAndLeavesTheTableThroughTheClient) {
    // The watchdog's reconnect uses the current token and not the one given to connect(), so the
    // global must be set as well.
    URLLoaderInline::setGlobal("token", TOKEN);
    LivenessWatchdog watchdog(runtime, client.watchdogHooks(), &screens, &dialogs);
    screens.active = "GameScreen";
    connectAndOpen();
    client.send(RQ::GET_TOURNAMENT_STATE);  // and then the server says nothing
    runtime.advance(LivenessWatchdog::RECONNECT_DELAY_MS);
    // The first address is from connectAndOpen, the second from the watchdog's reconnect. The
    // assert guards the index used next.
    ASSERT_EQ(server.addresses.size(), 2u);
    EXPECT_EQ(server.addresses[1], URLPool::WS_URL() + "?EIO=3&transport=websocket&token=" + TOKEN + "&");
    // No hideIndicator follows, because the second attempt is still running.
    EXPECT_EQ(shell.lines, Calls{"indicator Bağlantı Sağlanıyor"});
    shell.lines.clear();

    // The new connection never opens: at 40 s the player is taken out, and
    // the leave is tried (refused, not thrown) on the connection still opening.
    runtime.advance(LivenessWatchdog::LEAVE_DELAY_MS - LivenessWatchdog::RECONNECT_DELAY_MS);
    EXPECT_EQ(shell.lines, (Calls{"error Bağlantı sağlanamadığı için oyundan çıkarıldınız.", "popToRoot"}));
    // The stamp equals all the time advanced since the first request, so it was renewed at the
    // moment of the leave.
    EXPECT_EQ(transport::WebSocket::requestTimeStamp, static_cast<double>(LivenessWatchdog::LEAVE_DELAY_MS));
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("event 1010 not sent") != std::string::npos; }));
}

// Does without the fixture because the client has to be destroyed in the middle of the test, while
// the runtime, the server and a handle live on.
TEST(RealtimeClientLifetime, HandlesOutlivingTheClientAreHarmless) {
    plat::ManualClock clock;
    plat::Runtime runtime(clock);
    const auto sink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
    FakeIoServer server;
    auto client = std::make_unique<ZelkWSocketClient>(server.factory());
    ASSERT_TRUE(client->connect(URL, TOKEN));
    server.open();
    ResponseSubscription s;
    s.response = RS::TOURNAMENT_STATE;
    s.callback = [](const json&, const json&) {};
    ResponseHandle h = client->send(RQ::GET_TOURNAMENT_STATE, nullptr, std::move(s));
    EXPECT_TRUE(h.waiting());
    client.reset();
    // With the client gone the handle reports that nothing is waiting, and the cancel after it has
    // no effect.
    EXPECT_FALSE(h.waiting());
    h.cancel();

    // The one getInstance() makes goes when released, and a new one may follow.
    ZelkWSocketClient& made = ZelkWSocketClient::getInstance();
    // The second call returns the same object. The earlier reset() freed the place, without which
    // no new instance could be made.
    EXPECT_EQ(&ZelkWSocketClient::getInstance(), &made);
    ZelkWSocketClient::releaseInstance();
    // Once released, a client can be built directly again; the constructor below would throw if
    // the old one were still registered.
    EXPECT_FALSE(ZelkWSocketClient::hasInstance());
    { ZelkWSocketClient again; }
    plat::Logger::setSink(sink);
}

}  // namespace
}  // namespace okey
