/*
 * Connects the packet layer to the game: it opens and closes the connection, writes events, and
 * hands incoming ones to listeners and waiting subscriptions. initialize() must have run for
 * anything incoming to arrive, as connect() does not call it. Incoming events enter at onEvent(),
 * which goes through the route tables and then callbacks_. That map owns the subscription entries
 * while the callers' handles hold weak references, and the waiting flag they share tells whether
 * an entry may still fire. Dead entries stay in the map until purge() removes them.
 */
#include "link/client/ZelkWSocketClient.h"

#include <stdexcept>

#include "link/client/ChatRequestListener.h"
#include "link/client/ConnectionRequestListener.h"
#include "link/client/GameLogicListener.h"
#include "link/client/NotificationListener.h"
#include "link/codes/ResultCode.h"
#include "link/codes/SocketCodes.h"
#include "link/io/IConnectionDialogs.h"
#include "link/io/IoCodes.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {

namespace {

// The client now alive, whoever constructed it. g_owned is set only by getInstance(), so a client
// constructed directly is returned by getInstance() but left alone by releaseInstance().
ZelkWSocketClient* g_instance = nullptr;
std::unique_ptr<ZelkWSocketClient> g_owned;

namespace GL = SocketCodes::GAME_LOGIC;
namespace RS = SocketCodes::RESULT;

using Payload = nlohmann::json;

// Pairs an event code with the listener method it calls, so that one route() serves all three
// listener types.
template <typename L>
struct Route {
    int32_t code;
    void (L::*operation)(const Payload&);
};

constexpr Route<NotificationListener> NOTIFICATION_ROUTES[] = {
    {GL::GAME_PREPARED, &NotificationListener::onGamePrepared},
    {GL::GAME_STARTED, &NotificationListener::onGameStarted},
    {GL::GAME_STOPPED, &NotificationListener::onGameStopped},
    {GL::GAME_COMPLETED, &NotificationListener::onGameCompleted},
    {GL::MOVE_COMPLETED, &NotificationListener::onMoveCompleted},
    {GL::USER_JOINED_ROOM, &NotificationListener::onUserJoinedRoom},
    {GL::USER_LEFT_ROOM, &NotificationListener::onUserLeftRoom},
    {GL::TURN_TIMEOUT, &NotificationListener::onTurnTimeout},
    {GL::PENALTY, &NotificationListener::onPenalty},
    {RS::ACHIEVEMENT_GAINED, &NotificationListener::onAchievementGained},
    {RS::JOINED_TOURNAMENT, &NotificationListener::onUserJoinedTournament},
    {RS::LEFT_TOURNAMENT, &NotificationListener::onUserLeftTournament},
    {GL::NEXT_ROUND_PREPARED, &NotificationListener::onRoundPrepared},
    {GL::GAME_RESUMED, &NotificationListener::onGameResumed},
    {GL::CURRENT_STATE_UPDATED, &NotificationListener::onStateUpdated},
    {RS::RESPOND, &NotificationListener::onResponded},
};

constexpr Route<GameLogicListener> GAME_LOGIC_ROUTES[] = {
    {GL::ROUND_COMPLETED, &GameLogicListener::onRoundCompleted},
    {GL::SENT_INITIAL_HAND, &GameLogicListener::onSentInitialHand},
    {GL::START_TURN, &GameLogicListener::onStartTurn},
    {GL::UPDATED_GAME_INFO, &GameLogicListener::onUpdatedGameInfo},
    {GL::INVALID_MOVE, &GameLogicListener::onInvalidMove},
    {GL::BOT_WORK, &GameLogicListener::onBotWork},
    {GL::USER_HAND_FINISHED, &GameLogicListener::onUserHandFinished},
};

constexpr Route<ChatRequestListener> CHAT_ROUTES[] = {
    {SocketCodes::CHAT::RECEIVED_MESSAGE, &ChatRequestListener::onMessageReceived},
    {SocketCodes::CHAT::RECEIVED_PRIVATE_MESSAGE, &ChatRequestListener::onPrivateMessageReceived},
    {SocketCodes::REQUEST::SEND_GIFT, &ChatRequestListener::onSentGift},
};

// Calls the operation of `code` on `listener`; false when the code has none here.
template <typename L, std::size_t N>
bool route(const Route<L> (&routes)[N], L* listener, int32_t code, const Payload& payload, plat::Runtime& runtime) {
    for (const Route<L>& r : routes) {
        if (r.code != code) continue;
        if (listener) {
            runtime.invoke([&] { (listener->*r.operation)(payload); });
        } else {
            // A code found in the table counts as handled even without a listener, so
            // callOperation() does not go on to the other tables.
            plat::Logger::warning("realtime: event " + std::to_string(code) + " has no listener set");
        }
        return true;
    }
    return false;
}

void logSendFailure(int32_t code, transport::SendResult result) {
    if (result == transport::SendResult::NotConnectedYet) {
        plat::Logger::warning("realtime: event " + std::to_string(code) +
                              " not sent, the connection is still opening");
    } else if (result == transport::SendResult::Dropped) {
        plat::Logger::warning("realtime: event " + std::to_string(code) + " dropped, not connected");
    }
}

}  // namespace

ZelkWSocketClient& ZelkWSocketClient::getInstance() {
    // The constructor sets g_instance itself, which is why the pointer can be dereferenced right
    // after this line.
    if (!g_instance) g_owned = std::make_unique<ZelkWSocketClient>();
    return *g_instance;
}

bool ZelkWSocketClient::hasInstance() { return g_instance != nullptr; }

// The destructor clears g_instance, so a later getInstance() would make a new client.
void ZelkWSocketClient::releaseInstance() { g_owned.reset(); }

ZelkWSocketClient::ZelkWSocketClient(WebSocket::TransportFactory factory)
    : runtime_(plat::Runtime::current()), websocket_(std::move(factory)) {
    // Throwing here leaves the living client registered: the destructor does not run for an object
    // whose constructor threw, and g_instance has not been touched yet.
    if (g_instance) throw std::logic_error("call getInstance method");
    g_instance = this;
}

ZelkWSocketClient::~ZelkWSocketClient() {
    if (g_instance == this) g_instance = nullptr;
}

void ZelkWSocketClient::initialize() {
    if (initialized_) return;
    // The handlers capture this. websocketConnections_ is declared after websocket_, so it is
    // destroyed first, while the signals it refers to still exist.
    websocketConnections_ += websocket_.connected.add([this] { onConnected(); });
    websocketConnections_ += websocket_.disconnected.add([this](const nlohmann::json&) { onDisconnected(); });
    websocketConnections_ += websocket_.messageReceived.add([this](const IoPacket& p) { onMessage(p); });
    websocketConnections_ +=
        websocket_.eventReceived.add([this](int32_t code, const nlohmann::json& payload) { onEvent(code, payload); });
    initialized_ = true;
}

bool ZelkWSocketClient::connect(const std::string& url, const std::string& token, Notice notice) {
    if (token.empty()) {
        plat::Logger::error("realtime: no sign-in token, not connecting");
        return false;
    }
    // The token travels in the connection's query, so the logger is told of it before the
    // connection is opened.
    plat::Logger::addSecret(token);
    if (dialogs_ && notice == Notice::Indicator) {
        dialogs_->showIndicator(std::string(CONNECTING_TEXT));
        // Set before the connection is opened, so that an outcome reported during
        // websocket_.connect() already finds a notice to end. Without dialogs the flag stays false
        // and endNotice() does nothing.
        noticeShown_ = true;
    }
    websocket_.connect(url, {{"EIO", "3"}, {"transport", "websocket"}, {"token", token}});
    return true;
}

bool ZelkWSocketClient::connectWithCurrentToken(Notice notice) {
    const nlohmann::json& globals = URLLoaderInline::globalData();
    const auto it = globals.find("token");
    // A missing or non-text token becomes empty, which connect() refuses with false.
    const std::string token = it != globals.end() && it->is_string() ? it->get<std::string>() : "";
    return connect(URLPool::WS_URL(), token, notice);
}

void ZelkWSocketClient::disconnect() {
    websocket_.close();
    LivenessWatchdog::clear();
    // A deliberate close brings no lost-connection report, so onDisconnected() cannot be relied on
    // to take down the indicator of an attempt still under way.
    endNotice();
}

void ZelkWSocketClient::endNotice() {
    // Hides only an indicator this client put up, and only once, so the several paths that end an
    // attempt may each call it.
    if (!noticeShown_) return;
    noticeShown_ = false;
    if (dialogs_) dialogs_->hideIndicator();
}

// Both hooks capture this, so they must not be called after the client is gone.
LivenessWatchdog::Hooks ZelkWSocketClient::watchdogHooks() {
    return {
        [this] { connectWithCurrentToken(); },
        [this] { send(SocketCodes::REQUEST::LEAVE_ROOM); },
    };
}

transport::SendResult ZelkWSocketClient::send(int32_t code, const nlohmann::json& payload) {
    const transport::SendResult result = websocket_.sendEvent(payload, code);
    logSendFailure(code, result);
    return result;
}

// An ordered_json keeps its fields in insertion order, while a plain json object sorts them by
// key; converting the payload on the way would lose the order.
transport::SendResult ZelkWSocketClient::sendOrdered(int32_t code, const nlohmann::ordered_json& payload) {
    const transport::SendResult result = websocket_.sendOrderedEvent(payload, code);
    logSendFailure(code, result);
    return result;
}

ResponseHandle ZelkWSocketClient::send(int32_t code, const nlohmann::json& payload, ResponseSubscription subscription) {
    // The write comes first because its result decides whether subscribe() registers anything.
    return subscribe(send(code, payload), std::move(subscription));
}

ResponseHandle ZelkWSocketClient::sendOrdered(int32_t code, const nlohmann::ordered_json& payload,
                                              ResponseSubscription subscription) {
    return subscribe(sendOrdered(code, payload), std::move(subscription));
}

// Only NotConnectedYet is turned away. After a Dropped send the subscription is still registered
// and can fire on a later event of its code, so callers should check the handle's sendResult()
// too.
ResponseHandle ZelkWSocketClient::subscribe(transport::SendResult result, ResponseSubscription subscription) {
    // Refused before it left: nothing will answer it.
    if (result == transport::SendResult::NotConnectedYet) return ResponseHandle({}, result);
    if (!subscription.callback) {
        plat::Logger::warning("realtime: subscription without a callback ignored");
        return ResponseHandle({}, result);
    }
    if (!subscription.conds.is_null() && !subscription.conds.is_object())
        plat::Logger::warning("realtime: subscription conditions are not an object; it will never fire");
    // Guarantees the callback an array as its second argument, even when the caller set params to
    // null.
    if (!subscription.params.is_array()) subscription.params = nlohmann::json::array();
    // Clears entries whose handles were dropped. Without this they would pile up under a code
    // whose event never arrives, since the only other purge follows an event.
    purge(subscription.response);
    auto entry = std::make_shared<detail::PendingResponse>();
    entry->subscription = std::move(subscription);
    callbacks_[entry->subscription.response].push_back(entry);
    return ResponseHandle(entry, result);
}

// Withdrawn entries may still sit in the list, so its size would be too high: with two registered
// and one handle dropped, the count is 1.
std::size_t ZelkWSocketClient::waitingCount(int32_t code) const {
    const auto it = callbacks_.find(code);
    if (it == callbacks_.end()) return 0;
    std::size_t n = 0;
    for (const Pending& p : it->second)
        if (p->waiting) ++n;
    return n;
}

void ZelkWSocketClient::onConnected() {
    // Comes before the listener check, so the indicator goes away even when nobody listens.
    endNotice();
    if (!connectionListener_) return;
    runtime_.invoke([&] { connectionListener_->onConnectDone(ResultCode::SUCCESS); });
}

void ZelkWSocketClient::onDisconnected() {
    endNotice();
    if (!connectionListener_) return;
    runtime_.invoke([&] { connectionListener_->onDisConnectDone(ResultCode::SUCCESS); });
}

void ZelkWSocketClient::onMessage(const IoPacket& packet) {
    // The server refused the Socket.IO connection (a token it does not
    // know): no confirmation will end the attempt's wait.
    if (packet.packet == IoCodes::PACKET::MESSAGE && packet.type == IoCodes::TYPES::ERROR) {
        plat::Logger::warning("realtime: the server refused the connection");
        endNotice();
    }
    // Packet and type are written side by side, so packet 4 with type 2 is logged as 42.
    plat::Logger::detail("realtime: packet " + std::to_string(packet.packet) +
                         (packet.type ? std::to_string(*packet.type) : std::string()));
}

void ZelkWSocketClient::onEvent(int32_t code, const nlohmann::json& payload) {
    // Each step is caught on its own: one failing listener does not keep
    // the event from the others.
    if (notificationListener_) runtime_.invoke([&] { notificationListener_->onReceivedMessage(code, payload); });
    // The listener pointers are read again here, so a listener replaced during onReceivedMessage()
    // already takes effect for this event.
    callOperation(code, payload);
    fireSubscriptions(code, payload);
}

// Tries the tables in turn and stops at the first that knows the code. A code in none of them
// calls no operation, yet its subscriptions still fire afterwards.
void ZelkWSocketClient::callOperation(int32_t code, const nlohmann::json& payload) {
    if (route(NOTIFICATION_ROUTES, notificationListener_, code, payload, runtime_)) return;
    if (route(GAME_LOGIC_ROUTES, gameLogicListener_, code, payload, runtime_)) return;
    route(CHAT_ROUTES, chatListener_, code, payload, runtime_);
}

void ZelkWSocketClient::fireSubscriptions(int32_t code, const nlohmann::json& payload) {
    const auto it = callbacks_.find(code);
    if (it == callbacks_.end()) return;
    // A snapshot: callbacks may send and subscribe (the new ones wait for the
    // next event) or withdraw others.
    const std::vector<Pending> snapshot = it->second;
    for (const Pending& entry : snapshot) {
        // The flag is tested at each turn because an earlier callback may have dropped another's
        // handle: if the first of three destroys the second's, the second is skipped and the third
        // still runs. The snapshot's shared pointers keep an entry alive even if a nested
        // subscribe() purges it from the map.
        if (!entry->waiting || !entry->subscription.matches(payload)) continue;
        // Marked as spent before the call, so an event of the same code handled inside the
        // callback cannot fire it again, and a callback that throws is not retried.
        if (!entry->subscription.always) entry->waiting = false;
        runtime_.invoke([&] { entry->subscription.callback(payload, entry->subscription.params); });
    }
    // Looks the code up afresh; the iterator above may be invalid by now, as a callback that
    // subscribes can erase the map entry.
    purge(code);
}

void ZelkWSocketClient::purge(int32_t code) {
    const auto it = callbacks_.find(code);
    if (it == callbacks_.end()) return;
    std::erase_if(it->second, [](const Pending& p) { return !p->waiting; });
    if (it->second.empty()) callbacks_.erase(it);
}

}  // namespace okey
