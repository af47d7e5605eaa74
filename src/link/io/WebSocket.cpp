#include "link/io/WebSocket.h"

#include <cmath>
#include <limits>

#include "link/io/IoCodes.h"
#include "link/io/LivenessWatchdog.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {

namespace {

// A JSON number that is a whole number within [lo, hi].
bool wholeNumber(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        out = v.get<int64_t>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            return false;
        out = static_cast<int64_t>(d);
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

std::string percentEncode(std::string_view s) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 0x0F];
        }
    }
    return out;
}

}  // namespace

WebSocket::WebSocket(TransportFactory factory) : runtime_(plat::Runtime::current()), factory_(std::move(factory)) {}

WebSocket::~WebSocket() {
    stopHeartbeat();
    retireTransport();
}

transport::WebSocketState WebSocket::readyState() const {
    return transport_ ? transport_->readyState() : transport::WebSocketState::INIT;
}

std::string WebSocket::buildQuery(const QueryParameters& query) {
    // Values are encoded: a token is outside input and must not be able to
    // add parameters or end the address. The trailing "&" is kept as the
    // server has always seen it.
    std::string out;
    for (const auto& [name, value] : query) out += percentEncode(name) + "=" + percentEncode(value) + "&";
    return out;
}

WebSocket::SocketInfo WebSocket::readSocketInfo(const nlohmann::json& openData) {
    SocketInfo info;
    if (!openData.is_object()) {
        plat::Logger::warning("io: open packet without settings, default heartbeat");
        return info;
    }
    const auto read = [&](const char* name, int64_t& field) {
        int64_t v = 0;
        const auto it = openData.find(name);
        if (it != openData.end() && wholeNumber(*it, 1, MAX_PING_MS, v)) {
            field = v;
        } else {
            plat::Logger::warning(std::string("io: unusable ") + name + " in the open packet, default used");
        }
    };
    read("pingInterval", info.pingInterval);
    read("pingTimeout", info.pingTimeout);
    return info;
}

void WebSocket::connect(const std::string& address, const QueryParameters& query) {
    // The old connection goes quietly: its listeners first, then its heartbeat,
    // so no timer of it can close the new one.
    retireTransport();
    stopHeartbeat();
    ++generation_;
    disconnectSignalled_ = false;
    socketInfo_ = SocketInfo();

    address_ = address;
    query_ = buildQuery(query);
    fullAddress_ = address_ + "?" + query_;

    try {
        if (factory_) {
            transport_ = factory_(fullAddress_);
        } else {
            transport_ = std::make_unique<transport::WebSocket>(fullAddress_, "*");
        }
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("io: cannot connect to the realtime address: ") + e.what());
        transport_.reset();
    }
    if (!transport_) {
        runtime_.defer([this, g = generation_] {
            if (g == generation_) signalDisconnected(nullptr);
        });
        return;
    }
    transport_->debug = true;
    transport::WebSocket& t = *transport_;
    transportConnections_ += t.open.add([this] { plat::Logger::info("io: connected to " + address_); });
    transportConnections_ += t.closed.add([this] { onTransportClosed(); });
    transportConnections_ += t.message.add([this](const transport::WebSocketMessage& m) {
        if (m.isText()) onText(m.utf8Data);  // binary messages carry nothing for us
    });
    transportConnections_ += t.connectionFail.add(
        [](const std::string& reason) { plat::Logger::warning("io: connection failed: " + reason); });
    transportConnections_ += t.ioError.add(
        [](const std::string& reason) { plat::Logger::warning("io: connection error: " + reason); });
    transportConnections_ += t.securityError.add(
        [](const std::string& reason) { plat::Logger::warning("io: secure connection refused: " + reason); });
    plat::Logger::info("io: connecting to " + address_);
    t.connect();
}

void WebSocket::close() {
    stopHeartbeat();
    retireTransport();
    ++generation_;
    disconnectSignalled_ = true;
}

void WebSocket::retireTransport() {
    transportConnections_.clear();
    if (!transport_) return;
    transport_->close(false);
    // The transport may be in the middle of the dispatch that led here; it is
    // released once that has returned.
    std::shared_ptr<transport::WebSocket> old(std::move(transport_));
    if (plat::Runtime::hasCurrent()) plat::Runtime::current().defer([old] {});
}

void WebSocket::stopHeartbeat() {
    pingIntervalTimer_.cancel();
    pingTimeoutTimer_.cancel();
}

void WebSocket::onTransportClosed() {
    plat::Logger::info("io: connection closed");
    signalDisconnected(nullptr);
}

void WebSocket::signalDisconnected(const nlohmann::json& reason) {
    if (disconnectSignalled_) return;
    disconnectSignalled_ = true;
    disconnected.dispatch(reason);
}

void WebSocket::onText(const std::string& text) {
    const IoPacket p = IoParser::parseUTF(text);
    switch (p.packet) {
        case IoCodes::PACKET::OPEN:
            socketInfo_ = readSocketInfo(p.data);
            schedulePing();
            return;
        case IoCodes::PACKET::PONG:
            pingTimeoutTimer_.cancel();
            LivenessWatchdog::clear();
            schedulePing();
            return;
        case IoCodes::PACKET::MESSAGE:
            onMessagePacket(p);
            return;
        case IoPacket::NONE:
            plat::Logger::detail(text.empty() ? "io: empty message ignored" : "io: message without a packet type ignored");
            return;
        default:
            // CLOSE, the server's PING, UPGRADE, NOOP and unknown types: nothing to do.
            return;
    }
}

void WebSocket::onMessagePacket(const IoPacket& p) {
    const uint64_t g = generation_;
    messageReceived.dispatch(p);
    if (g != generation_ || !p.type) return;
    switch (*p.type) {
        case IoCodes::TYPES::CONNECT:
            LivenessWatchdog::clear();
            connected.dispatch();
            return;
        case IoCodes::TYPES::EVENT:
            onEventPacket(p.data);
            return;
        case IoCodes::TYPES::DISCONNECT:
            signalDisconnected(p.data);
            return;
        case IoCodes::TYPES::ERROR:
            // The server refused the connection (a bad token, for one): the
            // connection is of no use, so it is ended and reported as lost.
            plat::Logger::warning("io: the server refused the connection: " +
                                  p.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            loseConnection(p.data);
            return;
        default:
            return;  // acknowledgements and binary packets are never asked for
    }
}

void WebSocket::onEventPacket(const nlohmann::json& data) {
    // Any event is a sign of life, even one we cannot use.
    LivenessWatchdog::clear();
    int64_t code = 0;
    if (!data.is_array() || data.empty() ||
        !wholeNumber(data[0], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), code)) {
        plat::Logger::warning("io: event without a numeric code dropped");
        return;
    }
    static const nlohmann::json NO_PAYLOAD;
    eventReceived.dispatch(static_cast<int32_t>(code), data.size() > 1 ? data[1] : NO_PAYLOAD);
}

void WebSocket::schedulePing() {
    pingIntervalTimer_.cancel();
    plat::Scheduler& s = runtime_.scheduler();
    pingIntervalTimer_ = plat::ScopedTimer(s, s.setTimeout(socketInfo_.pingInterval, [this] {
        sendPing(socketInfo_.pingTimeout);
    }));
}

void WebSocket::sendPing(int64_t pingTimeout) {
    if (pingTimeout <= 0 || pingTimeout > MAX_PING_MS) pingTimeout = DEFAULT_PING_TIMEOUT_MS;
    const uint64_t g = generation_;
    if (transport_) transport_->sendUTF("2");
    if (g != generation_) return;  // a listener of the send has connected again
    pingTimeoutTimer_.cancel();
    plat::Scheduler& s = runtime_.scheduler();
    pingTimeoutTimer_ = plat::ScopedTimer(s, s.setTimeout(pingTimeout, [this] { onPingTimeout(); }));
}

void WebSocket::onPingTimeout() {
    plat::Logger::warning("io: no answer to the heartbeat, connection lost");
    loseConnection(nullptr);
}

void WebSocket::loseConnection(const nlohmann::json& reason) {
    stopHeartbeat();
    const uint64_t g = generation_;
    signalDisconnected(reason);
    if (g != generation_ || !transport_) return;  // a listener has connected again
    // Our own close: its closed event is the loss already reported.
    transport_->close();
}

namespace {
template <typename Json>
std::string eventText(const Json& data, int32_t code) {
    // Text from the player may hold broken UTF-8; it is replaced, not thrown.
    return "42[" + std::to_string(code) + "," + data.dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}
}  // namespace

transport::SendResult WebSocket::sendEvent(const nlohmann::json& data, int32_t code) {
    return sendEventText(eventText(data, code), code);
}

transport::SendResult WebSocket::sendOrderedEvent(const nlohmann::ordered_json& data, int32_t code) {
    return sendEventText(eventText(data, code), code);
}

transport::SendResult WebSocket::sendEventText(const std::string& text, int32_t code) {
    if (!transport_) {
        plat::Logger::warning("io: event " + std::to_string(code) + " not sent, never connected");
        return transport::SendResult::Dropped;
    }
    return transport_->sendUTF(text);
}

}  // namespace okey
