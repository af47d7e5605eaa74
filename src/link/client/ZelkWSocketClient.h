#pragma once
// The one realtime client. Screens send through send(); every event the
// server pushes goes, in this order, to onReceivedMessage of the
// notification listener, to the one listener operation of its code, and to
// the subscriptions waiting for that code.
//
// A singleton: getInstance() makes it on first use; constructing a second
// one throws. Tests construct their own (one at a time).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/client/ResponseHandle.h"
#include "link/client/ResponseSubscription.h"
#include "link/io/LivenessWatchdog.h"
#include "link/io/WebSocket.h"
#include "platform/core/Signal.h"

namespace plat {
class Runtime;
}

namespace okey {

class ChatRequestListener;
class ConnectionRequestListener;
class GameLogicListener;
class IConnectionDialogs;
class NotificationListener;

class ZelkWSocketClient {
public:
    static constexpr std::string_view CONNECTING_TEXT = "Bağlantı Sağlanıyor";

    static ZelkWSocketClient& getInstance();
    static bool hasInstance();
    // Ends the client getInstance() made, closing its connection; the
    // application calls it before its runtime goes.
    static void releaseInstance();

    // Throws std::logic_error("call getInstance method") while another lives.
    explicit ZelkWSocketClient(WebSocket::TransportFactory factory = {});
    ZelkWSocketClient(const ZelkWSocketClient&) = delete;
    ZelkWSocketClient& operator=(const ZelkWSocketClient&) = delete;
    ~ZelkWSocketClient();

    // Subscribes to the packet layer; the first call only.
    void initialize();
    bool isInitialized() const { return initialized_; }

    // Not owned; each must outlive the client or be set back to null.
    void setConnectionRequestListener(ConnectionRequestListener* listener) { connectionListener_ = listener; }
    void setNotificationListener(NotificationListener* listener) { notificationListener_ = listener; }
    void setGameLogicListener(GameLogicListener* listener) { gameLogicListener_ = listener; }
    void setChatListener(ChatRequestListener* listener) { chatListener_ = listener; }
    void setConnectionDialogs(IConnectionDialogs* dialogs) { dialogs_ = dialogs; }

    // How a connection attempt shows itself: the indicator "Bağlantı
    // Sağlanıyor" until the attempt ends (connected or failed), or nothing
    // (the retries behind the retry dialog, which says it already).
    enum class Notice { Indicator, Quiet };

    // Opens the connection with the query EIO=3, transport=websocket and the
    // token, replacing any open one. Without a token nothing happens and
    // false is returned.
    bool connect(const std::string& url, const std::string& token, Notice notice = Notice::Indicator);
    // connect() with WS_URL and the sign-in token the request builder holds.
    bool connectWithCurrentToken(Notice notice = Notice::Indicator);
    // Ends the connection on purpose (a sign-out), without the lost-connection
    // report, and stops the watchdog, which would otherwise connect again.
    void disconnect();
    // What the watchdog does on this client: reconnect, and leave the room.
    LivenessWatchdog::Hooks watchdogHooks();

    // Writes the event at once; a failure (still opening, or not connected)
    // is logged and returned, never thrown.
    transport::SendResult send(int32_t code, const nlohmann::json& payload = nullptr);
    // The same, then registers the subscription for its `response` code; one
    // refused while the connection is still opening is not registered. The
    // subscription waits as long as the returned handle lives.
    [[nodiscard]] ResponseHandle send(int32_t code, const nlohmann::json& payload, ResponseSubscription subscription);
    // Both again for payloads the server reads in the order their fields are written (moves).
    transport::SendResult sendOrdered(int32_t code, const nlohmann::ordered_json& payload);
    [[nodiscard]] ResponseHandle sendOrdered(int32_t code, const nlohmann::ordered_json& payload,
                                             ResponseSubscription subscription);

    WebSocket& websocket() { return websocket_; }
    // Subscriptions waiting for a code.
    std::size_t waitingCount(int32_t code) const;

private:
    ResponseHandle subscribe(transport::SendResult result, ResponseSubscription subscription);
    using Pending = std::shared_ptr<detail::PendingResponse>;

    void onConnected();
    void onDisconnected();
    // The connecting indicator's wait is over.
    void endNotice();
    void onMessage(const IoPacket& packet);
    void onEvent(int32_t code, const nlohmann::json& payload);
    void callOperation(int32_t code, const nlohmann::json& payload);
    void fireSubscriptions(int32_t code, const nlohmann::json& payload);
    void purge(int32_t code);

    plat::Runtime& runtime_;
    WebSocket websocket_;
    bool initialized_ = false;
    plat::ConnectionBag websocketConnections_;
    ConnectionRequestListener* connectionListener_ = nullptr;
    NotificationListener* notificationListener_ = nullptr;
    GameLogicListener* gameLogicListener_ = nullptr;
    ChatRequestListener* chatListener_ = nullptr;
    IConnectionDialogs* dialogs_ = nullptr;
    // The connecting indicator is up for an attempt still under way.
    bool noticeShown_ = false;
    // CALLBACK_DICT: the waiting subscriptions of each code, oldest first.
    std::map<int32_t, std::vector<Pending>> callbacks_;
};

}  // namespace okey
