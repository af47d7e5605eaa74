#pragma once
// The client's own WebSocket transport (RFC 6455, version 13) over the
// platform's TCP socket, TLS for wss addresses. One object serves one
// connection at a time; the packet layer makes a new one for each attempt.
//
// Events are delivered from socket events and timers, never re-entrantly
// from connect(). `closed` is reported at most once per connection and
// nothing at all is dispatched after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/websocket/HandshakeReader.h"
#include "link/websocket/InputBuffer.h"
#include "link/websocket/WebSocketAddress.h"
#include "link/websocket/WebSocketEvent.h"
#include "link/websocket/WebSocketFrame.h"
#include "link/websocket/WebSocketTypes.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat {
class Runtime;
class TcpSocket;
}  // namespace plat

namespace okey::transport {

class WebSocket {
public:
    using SocketFactory = std::function<std::unique_ptr<plat::TcpSocket>()>;
    using LogSink = std::function<void(const std::string&)>;

    static constexpr uint32_t MAX_HANDSHAKE_BYTES = HandshakeReader::MAX_HANDSHAKE_BYTES;
    static constexpr int64_t CLOSE_TIMEOUT_MS = 1000;
    // What may wait to be sent: room for the largest message on top of a
    // buffer that holds one already. A peer that stops reading makes it
    // overflow; the connection then fails instead of growing without end.
    static constexpr std::size_t LARGEST_MESSAGE = 8 * 1024 * 1024;
    static constexpr std::size_t MAX_BUFFERED_SEND = 2 * LARGEST_MESSAGE;

    // Liveness hooks shared by the realtime layers: fired and stamped at the
    // start of every text send of any transport, before its state check.
    static inline plat::Signal<> sentMessage;
    static inline double requestTimeStamp = 0;
    // Ids of the liveness watchdog's timers; the transport never touches them.
    static inline plat::TimerId clientTimeoutId = 0;
    static inline plat::TimerId warningClientTimeoutId = 0;
    // Diagnostic sink; discards by default. Never given the address or the
    // request, which carry the sign-in token.
    static inline LogSink logger = [](const std::string&) {};

    // Throws std::invalid_argument for a bad address and WebSocketError for
    // an illegal subprotocol name. socketFactory: tests pass a fake socket.
    WebSocket(std::string_view address, std::string origin, std::vector<std::string> protocols = {},
              uint32_t timeout = 4000, SocketFactory socketFactory = {});
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;
    // Ends the socket at once; no event follows.
    ~WebSocket();

    // Acts only in INIT or CLOSED; every per-connection state starts afresh.
    void connect();

    // The only send that stamps requestTimeStamp and fires sentMessage.
    SendResult sendUTF(std::string_view text);
    SendResult sendBytes(const std::vector<uint8_t>& bytes);
    // Throws std::length_error for a payload above 125 bytes.
    SendResult ping(const std::vector<uint8_t>& payload = {});

    // Sends a normal close frame when open, shuts the sending side behind it
    // and reports closed at once. The connection then ends at the server's
    // close frame (what the server still sends is read away until it closes,
    // within the wait), and at the latest after CLOSE_TIMEOUT_MS whether or
    // not the caller waits for the server; during the handshake it ends at
    // once. Every close frame, a drop's included, is followed the same way.
    void close(bool waitForServerClose = true);

    WebSocketState readyState() const { return state_; }
    bool connected() const { return state_ == WebSocketState::OPEN; }
    // Bytes written and not yet taken by the network.
    std::size_t bufferedAmount() const;
    std::string uri() const { return address_.uri(); }
    const std::string& protocol() const { return serverProtocol_; }
    std::vector<std::string> extensions() const { return {}; }
    const std::vector<std::string>& serverExtensions() const { return serverExtensions_; }
    const std::string& host() const { return address_.host; }
    uint16_t port() const { return address_.port; }
    const std::string& resource() const { return address_.resource; }
    bool secure() const { return address_.secure; }

    bool useNullMask = false;
    bool debug = false;
    WebSocketConfig config;
    // A CA bundle to trust instead of the system store (tests).
    std::string tlsCaFile;

    plat::Signal<> open;
    plat::Signal<> closed;
    plat::Signal<const WebSocketMessage&> message;
    plat::Signal<WebSocketEvent&> pingReceived;  // cancelable: preventDefault() stops the pong
    plat::Signal<WebSocketEvent&> pong;
    plat::Signal<WebSocketEvent&> frame;  // only while assembleFragments is off
    plat::Signal<const std::string&> connectionFail;
    plat::Signal<const std::string&> abnormalClose;
    plat::Signal<const std::string&> ioError;
    plat::Signal<const std::string&> securityError;

private:
    void onSocketConnect();
    void onSocketData();
    void onSocketClose();
    void onSocketError(bool security, const std::string& text);
    void onHandshakeTimeout();
    void onCloseTimeout();

    void readHandshake();
    void failHandshake(std::string reason);
    void processFrames();
    void processFrame(WebSocketFrame& f);
    void handleCloseFrame();
    void dispatchMessage(int opcode, std::vector<uint8_t> payload);
    void drop(int code, const std::string& reason);
    void reportClosed();

    // False when nothing (or not all) went to the socket.
    bool sendMessage(int opcode, const std::vector<uint8_t>& payload);
    bool writeFrame(WebSocketFrame& f);
    void failSending();
    std::size_t sendLimit() const;
    void writeClose(int status, const std::string& reason);
    void releaseSocket();
    bool socketConnected() const;
    void diag(const std::string& line) const;

    // True while the object lives and still serves the same connection:
    // checked after every dispatch, since a listener may close, reconnect or
    // destroy the transport.
    struct Guard {
        std::weak_ptr<bool> alive;
        uint64_t generation;
    };
    Guard guard() const { return {alive_, generation_}; }
    bool holds(const Guard& g) const;

    plat::Runtime& runtime_;
    WebSocketAddress address_;
    std::string origin_;
    std::vector<std::string> protocols_;
    uint32_t timeout_;
    SocketFactory socketFactory_;

    WebSocketState state_ = WebSocketState::INIT;
    std::unique_ptr<plat::TcpSocket> socket_;
    plat::ConnectionBag socketConnections_;
    bool tcpConnected_ = false;
    bool fatalError_ = false;
    bool sendFailed_ = false;
    bool waitingForServerClose_ = false;
    bool closeSent_ = false;
    int64_t closeDeadlineMs_ = 0;  // the close wait ends here, on the runtime's clock

    std::string base64nonce_;
    std::unique_ptr<HandshakeReader> handshake_;
    std::string serverProtocol_;
    std::vector<std::string> serverExtensions_;

    WebSocketFrame currentFrame_;
    std::vector<WebSocketFrame> frameQueue_;
    int fragmentationOpcode_ = 0;
    uint64_t fragmentationSize_ = 0;

    plat::ScopedTimer handshakeTimer_;
    plat::ScopedTimer closeTimer_;

    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace okey::transport
