#pragma once
// The packet layer of the realtime connection: Engine.IO revision 3 packets
// carrying Socket.IO packets, as text messages over the WebSocket transport
// (okey::transport::WebSocket, which shares this class's name). It builds the
// connect address, reads every received packet, sends events, and keeps the
// heartbeat at the server's pingInterval and pingTimeout.
//
// Each connect() replaces the transport beneath; nothing of the old one (its
// events, its heartbeat) reaches the new connection. `disconnected` is
// signalled at most once per connection, whichever way it was lost.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/io/IoParser.h"
#include "link/websocket/WebSocketTypes.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat {
class Runtime;
}

namespace okey {

namespace transport {
class WebSocket;
}

class WebSocket {
public:
    using TransportFactory = std::function<std::unique_ptr<transport::WebSocket>(const std::string& fullAddress)>;
    using QueryParameters = std::vector<std::pair<std::string, std::string>>;

    // Used when the open packet gives no usable value.
    static constexpr int64_t DEFAULT_PING_INTERVAL_MS = 25000;
    static constexpr int64_t DEFAULT_PING_TIMEOUT_MS = 5000;
    // Larger server values are not believed either.
    static constexpr int64_t MAX_PING_MS = 600000;

    struct SocketInfo {
        int64_t pingInterval = DEFAULT_PING_INTERVAL_MS;
        int64_t pingTimeout = DEFAULT_PING_TIMEOUT_MS;
    };

    // factory: tests make transports over a fake socket; by default a real
    // transport with the origin "*" and its default time-out.
    explicit WebSocket(TransportFactory factory = {});
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;
    ~WebSocket();

    // Opens a new connection to address + "?" + the query, replacing any
    // current one without a `disconnected` for it. A bad address is reported
    // as `disconnected` on the loop.
    void connect(const std::string& address, const QueryParameters& query);

    // Ends the connection on purpose (a sign-out): a close frame, no
    // heartbeat, no `disconnected`; later sends are dropped until connect().
    void close();

    // Writes "42" + [code, data]. The watchdog is re-armed by every attempt;
    // the result says whether it reached the wire (never throws).
    transport::SendResult sendEvent(const nlohmann::json& data, int32_t code);
    // The same for a payload whose field order the server reads as written.
    transport::SendResult sendOrderedEvent(const nlohmann::ordered_json& data, int32_t code);
    // Writes "2" and starts the ping time-out.
    void sendPing(int64_t pingTimeout);

    const std::string& address() const { return address_; }
    // Carries the sign-in token: never log it.
    const std::string& fullAddress() const { return fullAddress_; }
    const SocketInfo& socketInfo() const { return socketInfo_; }
    transport::WebSocketState readyState() const;
    const transport::WebSocket* currentTransport() const { return transport_.get(); }

    // name=value& for each parameter, names and values percent-encoded.
    static std::string buildQuery(const QueryParameters& query);
    // The open packet's timings, each positive and at most MAX_PING_MS, else the default.
    static SocketInfo readSocketInfo(const nlohmann::json& openData);

    plat::Signal<> connected;                                   // "40": the server confirmed the connection
    plat::Signal<const nlohmann::json&> disconnected;           // the connection is lost; the argument is informative
    plat::Signal<const IoPacket&> messageReceived;              // every Socket.IO packet, before it is acted on
    plat::Signal<int32_t, const nlohmann::json&> eventReceived;  // an event: its code and payload

private:
    transport::SendResult sendEventText(const std::string& text, int32_t code);
    void onTransportClosed();
    void onText(const std::string& text);
    void onMessagePacket(const IoPacket& p);
    void onEventPacket(const nlohmann::json& data);
    void onPingTimeout();
    void schedulePing();
    void loseConnection(const nlohmann::json& reason);
    void signalDisconnected(const nlohmann::json& reason);
    void retireTransport();
    void stopHeartbeat();

    plat::Runtime& runtime_;
    TransportFactory factory_;
    std::string address_;
    std::string query_;
    std::string fullAddress_;
    SocketInfo socketInfo_;
    std::unique_ptr<transport::WebSocket> transport_;
    plat::ConnectionBag transportConnections_;
    plat::ScopedTimer pingIntervalTimer_;
    plat::ScopedTimer pingTimeoutTimer_;
    // Counts connections; a listener may connect again from inside a signal,
    // after which the old connection's handling must stop.
    uint64_t generation_ = 0;
    bool disconnectSignalled_ = false;
};

}  // namespace okey
