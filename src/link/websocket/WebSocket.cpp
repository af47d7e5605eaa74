/*
 * Runs the client side of a WebSocket connection over a TCP socket. connect() opens the socket,
 * onSocketConnect() sends the opening request, and incoming data goes to the handshake reader
 * while CONNECTING and to processFrames() afterwards. Outgoing messages pass through sendMessage()
 * and writeFrame(), which enforces the send limit. Listeners may close, reconnect or destroy the
 * object during an event, so code that continues after a dispatch first asks holds() whether its
 * connection is still the current one. The ways of ending a connection share releaseSocket(), and
 * most report through reportClosed().
 */
#include "link/websocket/WebSocket.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/net/Crypto.h"
#include "platform/net/TcpSocket.h"

namespace okey::transport {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

void validateProtocol(const std::string& name) {
    // Together with the range test below this leaves the characters HTTP allows in a token; blanks
    // and control characters fall below 0x21.
    static constexpr std::string_view SEPARATORS = "()<>@,;:\\\"/[]?={}";
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b > 0x7E || SEPARATORS.find(c) != std::string_view::npos) {
            throw WebSocketError(std::string("Illegal character '") + c + "' in subprotocol.");
        }
    }
}

// Expects a value of zero or more. Digits are taken from the low end and put in front: 26 gives
// "a", then "1a". The do loop makes 0 come out as "0".
std::string hex(int v) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), DIGITS[v & 0xF]);
        v >>= 4;
    } while (v > 0);
    return out;
}

}  // namespace

// Needs a current Runtime. Bad origins and protocol names throw here, before any socket exists;
// the socket is created by connect().
WebSocket::WebSocket(std::string_view address, std::string origin, std::vector<std::string> protocols,
                     uint32_t timeout, SocketFactory socketFactory)
    : runtime_(plat::Runtime::current()),
      address_(WebSocketAddress::parse(address)),
      origin_(std::move(origin)),
      timeout_(timeout),
      socketFactory_(std::move(socketFactory)) {
    for (char c : origin_) {
        // As unsigned, bytes from 0x80 up pass, so an origin may hold UTF-8 text; a signed char
        // would make them negative and refuse them. CR and LF are among the refused characters, as
        // they would break up the request's header lines.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) throw std::invalid_argument("WebSocket origin contains a control character");
    }
    for (const std::string& p : protocols) {
        std::string name = trimmed(p);
        validateProtocol(name);
        protocols_.push_back(std::move(name));
    }
}

// Clearing the flag first turns deferred calls that still capture this into no-ops, since they
// test their guard before acting.
WebSocket::~WebSocket() {
    *alive_ = false;
    releaseSocket();
}

// False once the object is destroyed or connect() has started another connection. The flag is
// tested before generation_, which must not be read after destruction. Closing alone does not
// change the generation.
bool WebSocket::holds(const Guard& g) const {
    const auto alive = g.alive.lock();
    return alive && *alive && g.generation == generation_;
}

void WebSocket::diag(const std::string& line) const {
    if (debug && logger) logger(line);
}

bool WebSocket::socketConnected() const { return socket_ && socket_->connected(); }

void WebSocket::connect() {
    // A call while connecting or open is ignored; the current connection has to be closed first.
    if (state_ != WebSocketState::INIT && state_ != WebSocketState::CLOSED) return;

    // A new connection: nothing of the previous one carries over.
    releaseSocket();
    // Makes the guards of the previous connection fail. The old socket is released before the
    // resets below because releaseSocket() reads closeSent_ and closeDeadlineMs_ to decide how it
    // ends.
    ++generation_;
    handshakeTimer_.cancel();
    closeTimer_.cancel();
    currentFrame_ = WebSocketFrame();
    frameQueue_.clear();
    fragmentationOpcode_ = 0;
    fragmentationSize_ = 0;
    fatalError_ = false;
    sendFailed_ = false;
    waitingForServerClose_ = false;
    closeSent_ = false;
    closeDeadlineMs_ = 0;
    tcpConnected_ = false;
    serverProtocol_.clear();
    serverExtensions_.clear();

    state_ = WebSocketState::CONNECTING;
    // A fresh key for each attempt: 16 random bytes, 24 characters in base64. The reader gets the
    // accept value computed from it, so the request must carry this same key.
    const std::vector<uint8_t> nonce = plat::crypto::secureRandomBytes(16);
    base64nonce_ = plat::crypto::base64Encode(nonce.data(), nonce.size());
    handshake_ = std::make_unique<HandshakeReader>(HandshakeReader::acceptFor(base64nonce_), protocols_);

    socket_ = socketFactory_ ? socketFactory_() : plat::TcpSocket::create(runtime_);
    if (!socket_) {
        // No socket to be had: reported like a refused connect, on the loop.
        plat::Logger::error("WebSocket: no TCP socket available");
        // Deferred so that listeners do not run inside the caller's connect(). The guard drops the
        // report if the object is gone or has reconnected by then.
        runtime_.defer([this, g = guard()] {
            if (holds(g)) onSocketError(false, "no TCP socket available");
        });
        return;
    }
    // Subscribed before connect() is called on the socket, so no early event is missed. The
    // handlers capture this; releaseSocket() removes them.
    socketConnections_ += socket_->onConnect.add([this] { onSocketConnect(); });
    socketConnections_ += socket_->onData.add([this] { onSocketData(); });
    socketConnections_ += socket_->onClose.add([this] { onSocketClose(); });
    socketConnections_ += socket_->onIoError.add([this](const std::string& t) { onSocketError(false, t); });
    socketConnections_ += socket_->onSecurityError.add([this](const std::string& t) { onSocketError(true, t); });

    plat::TcpConnectOptions options;
    options.timeoutMs = timeout_;
    options.tls = address_.secure;
    options.tlsHostName = address_.connectHost;
    options.caFile = tlsCaFile;
    diag("WebSocket: connecting to " + address_.host + ":" + std::to_string(address_.port));
    socket_->connect(address_.connectHost, address_.port, options);
}

void WebSocket::onSocketConnect() {
    if (state_ != WebSocketState::CONNECTING || !socket_) return;
    tcpConnected_ = true;
    if (address_.secure) diag("WebSocket: TLS established");
    socket_->writeText(buildOpeningRequest(address_, base64nonce_, origin_, protocols_));
    socket_->flush();
    // Starts when TCP is up, so the limit applies twice: with a timeout of 5000 the socket may use
    // 5000 ms to connect and the server another 5000 ms to reply.
    handshakeTimer_ = plat::ScopedTimer(runtime_.scheduler(), runtime_.scheduler().setTimeout(
                                                                 timeout_, [this] { onHandshakeTimeout(); }));
}

void WebSocket::onHandshakeTimeout() {
    if (state_ == WebSocketState::CONNECTING) failHandshake("Timed out waiting for server response.");
}

void WebSocket::onSocketData() {
    if (!socket_) return;
    // The bytes stay in the socket until a reader takes them.
    if (state_ == WebSocketState::CONNECTING) {
        readHandshake();
    } else {
        processFrames();
    }
}

void WebSocket::readHandshake() {
    // handshake_ exists from connect() on, but a reply counts only after the socket reported its
    // connection and the request was sent.
    if (!tcpConnected_ || !handshake_ || !socket_) return;
    SocketInput input(*socket_);
    const HandshakeReader::Result r = handshake_->addData(input);
    // The partial reply stays inside handshake_, and the next data event continues it.
    if (r == HandshakeReader::Result::NeedMore) return;
    if (r == HandshakeReader::Result::Failed) {
        failHandshake(handshake_->failure());
        return;
    }
    for (const std::string& line : handshake_->loggableLines()) diag("WebSocket: < " + line);
    // Copied out before the reader that owns these strings is destroyed.
    serverProtocol_ = handshake_->serverProtocol();
    serverExtensions_ = handshake_->serverExtensions();
    handshake_.reset();
    handshakeTimer_.cancel();
    // Set before the dispatch so that a listener of open can already send; writeFrame() refuses in
    // any other state.
    state_ = WebSocketState::OPEN;
    currentFrame_ = WebSocketFrame();
    frameQueue_.clear();

    const Guard g = guard();
    open.dispatch();
    if (!holds(g)) return;
    // A first frame may have come in the same packet as the reply.
    processFrames();
}

// The reason is taken by value because callers pass a string owned by handshake_, which is reset
// below.
void WebSocket::failHandshake(std::string reason) {
    // CLOSED comes before the events so that a connectionFail listener may call connect() at once.
    // The guard then fails, and closed is not reported against the new attempt.
    state_ = WebSocketState::CLOSED;
    releaseSocket();
    handshakeTimer_.cancel();
    handshake_.reset();
    diag("WebSocket: handshake failed: " + reason);
    const Guard g = guard();
    connectionFail.dispatch(reason);
    if (!holds(g)) return;
    closed.dispatch();
}

void WebSocket::processFrames() {
    if (!socket_) return;
    // A listener that closes or reconnects ends the loop (socketConnected(),
    // holds()) before the input is touched again.
    SocketInput input(*socket_);
    // A true result can also mean a broken or oversized frame, so both flags are tested before the
    // frame is used. On false the partial frame stays in currentFrame_ for the next data event.
    while (socketConnected() && !fatalError_ && currentFrame_.addData(input, config)) {
        if (currentFrame_.protocolError) {
            drop(WebSocketCloseStatus::PROTOCOL_ERROR, currentFrame_.dropReason);
            return;
        }
        if (currentFrame_.frameTooLarge) {
            drop(WebSocketCloseStatus::MESSAGE_TOO_LARGE, currentFrame_.dropReason);
            return;
        }
        // Moved into a local and replaced before any dispatch: a listener may reconnect, which
        // resets currentFrame_, while f must stay intact for processFrame().
        WebSocketFrame f = std::move(currentFrame_);
        currentFrame_ = WebSocketFrame();
        const Guard g = guard();
        // Without assembly, listeners get the raw frames. processFrame() then skips data frames
        // but still handles ping, pong and close.
        if (!config.assembleFragments && state_ == WebSocketState::OPEN) {
            WebSocketEvent e{WebSocketEvent::FRAME, f};
            frame.dispatch(e);
            if (!holds(g)) return;
        }
        processFrame(f);
        if (!holds(g)) return;
    }
}

void WebSocket::processFrame(WebSocketFrame& f) {
    // No extension is put to use here, the server's list is merely recorded, so a set reserved bit
    // is a protocol error.
    if (f.rsv1 || f.rsv2 || f.rsv3) {
        drop(WebSocketCloseStatus::PROTOCOL_ERROR,
             "Received frame with reserved bit set without a negotiated extension.");
        return;
    }
    // After closed only the server's close frame still matters: it ends the wait.
    const bool live = state_ == WebSocketState::OPEN;
    switch (f.opcode) {
        case WebSocketOpcode::BINARY_FRAME:
        case WebSocketOpcode::TEXT_FRAME: {
            if (!config.assembleFragments) return;
            const bool text = f.opcode == WebSocketOpcode::TEXT_FRAME;
            // A non-empty queue means a fragmented message is under way. Control frames may come
            // between its parts, a new data frame may not.
            if (!frameQueue_.empty()) {
                drop(WebSocketCloseStatus::PROTOCOL_ERROR,
                     std::string("Illegal ") + (text ? "TEXT_FRAME" : "BINARY_FRAME") +
                         " received in the middle of a fragmented message.  Expected a continuation or control "
                         "frame.");
                return;
            }
            if (f.fin) {
                if (live) dispatchMessage(f.opcode, std::move(f.binaryPayload));
            } else {
                // Kept because the continuation frames do not carry the message type.
                fragmentationOpcode_ = f.opcode;
                frameQueue_.push_back(std::move(f));
            }
            return;
        }
        case WebSocketOpcode::CONTINUATION: {
            if (!config.assembleFragments) return;
            // Zero means that no fragmented message has been started.
            if (fragmentationOpcode_ == 0) {
                drop(WebSocketCloseStatus::PROTOCOL_ERROR, "Unexpected continuation frame.");
                return;
            }
            // Checked per fragment so that a message without an end is stopped early. This sum
            // covers continuation frames; the first fragment is added in the total below. With a
            // limit of 1000, a first part of 600 and a last one of 500 pass here and fail there at
            // 1100.
            fragmentationSize_ += f.length();
            if (fragmentationSize_ > config.maxMessageSize) {
                drop(WebSocketCloseStatus::MESSAGE_TOO_LARGE, "Maximum message size exceeded.");
                return;
            }
            // Read before the frame is moved into the queue.
            const bool last = f.fin;
            frameQueue_.push_back(std::move(f));
            if (!last) return;
            uint64_t total = 0;
            for (const WebSocketFrame& q : frameQueue_) total += q.length();
            if (total > config.maxMessageSize) {
                drop(WebSocketCloseStatus::MESSAGE_TOO_LARGE,
                     "Message size of " + std::to_string(total) +
                         " bytes exceeds maximum accepted message size of " + std::to_string(config.maxMessageSize) +
                         " bytes.");
                return;
            }
            std::vector<uint8_t> joined;
            joined.reserve(static_cast<std::size_t>(total));
            for (WebSocketFrame& q : frameQueue_) {
                joined.insert(joined.end(), q.binaryPayload.begin(), q.binaryPayload.end());
                // Swapping with an empty vector frees the part's memory at once; clear() would
                // keep the capacity until the queue is emptied.
                std::vector<uint8_t>().swap(q.binaryPayload);
            }
            // The opcode is saved and the assembly state reset before the dispatch, because a
            // listener may reconnect or destroy the object.
            const int opcode = fragmentationOpcode_;
            frameQueue_.clear();
            fragmentationOpcode_ = 0;
            fragmentationSize_ = 0;
            if (live) dispatchMessage(opcode, std::move(joined));
            return;
        }
        case WebSocketOpcode::PING: {
            if (!live) return;
            diag("WebSocket: ping received");
            WebSocketEvent e{WebSocketEvent::PING, f, true};
            const Guard g = guard();
            pingReceived.dispatch(e);
            // A listener can suppress the automatic pong by setting defaultPrevented; one that
            // closes, reconnects or destroys the object must not cause a reply either.
            if (!holds(g) || e.defaultPrevented) return;
            WebSocketFrame reply;
            reply.fin = true;
            reply.opcode = WebSocketOpcode::PONG;
            // The pong has to carry the ping's payload back unchanged.
            reply.binaryPayload = f.binaryPayload;
            writeFrame(reply);
            return;
        }
        case WebSocketOpcode::PONG: {
            if (!live) return;
            diag("WebSocket: pong received");
            WebSocketEvent e{WebSocketEvent::PONG, f};
            pong.dispatch(e);
            return;
        }
        case WebSocketOpcode::CONNECTION_CLOSE:
            diag("WebSocket: close frame received");
            handleCloseFrame();
            return;
        default:
            diag("WebSocket: unrecognised opcode " + hex(f.opcode));
            drop(WebSocketCloseStatus::PROTOCOL_ERROR, "Unrecognized Opcode: 0x" + hex(f.opcode));
            return;
    }
}

void WebSocket::dispatchMessage(int opcode, std::vector<uint8_t> payload) {
    WebSocketMessage m;
    if (opcode == WebSocketOpcode::TEXT_FRAME) {
        m.type = WebSocketMessage::TYPE_UTF8;
        m.utf8Data.assign(payload.begin(), payload.end());
    } else {
        m.type = WebSocketMessage::TYPE_BINARY;
        m.binaryData = std::move(payload);
    }
    message.dispatch(m);
}

void WebSocket::handleCloseFrame() {
    // close() set this flag and has already reported closed, so just the socket is left to end.
    if (waitingForServerClose_) {
        // The reply to our own close.
        waitingForServerClose_ = false;
        closeTimer_.cancel();
        releaseSocket();
        return;
    }
    // The server closes first: answer, report, end the socket.
    if (state_ == WebSocketState::OPEN) writeClose(WebSocketCloseStatus::NORMAL, "");
    const Guard g = guard();
    reportClosed();
    // If a closed listener has reconnected, socket_ belongs to the new connection and must not be
    // released here.
    if (!holds(g)) return;
    releaseSocket();
}

void WebSocket::drop(int code, const std::string& reason) {
    // Stops the loop in processFrames(); the flag stays set until the next connect().
    fatalError_ = true;
    frameQueue_.clear();
    fragmentationOpcode_ = 0;
    fragmentationSize_ = 0;
    if (state_ != WebSocketState::OPEN) {
        // Closed already: there is nobody left to tell, only the socket to end.
        releaseSocket();
        return;
    }
    // The server broke the protocol: worth a line in any log, whatever the sink.
    const std::string line =
        "WebSocket: Dropping Connection. Code: " + std::to_string(code) + (reason.empty() ? "" : " - " + reason);
    plat::Logger::warning(line);
    if (logger) logger(line);
    const Guard g = guard();
    if (code != WebSocketCloseStatus::NORMAL) {
        abnormalClose.dispatch("Close reason: " + std::to_string(code));
        // The listener may also have called close(), which keeps the generation. That is why the
        // state is tested again before a close frame is written.
        if (!holds(g)) return;
    }
    if (state_ == WebSocketState::OPEN) writeClose(code, reason);
    reportClosed();
    if (!holds(g)) return;
    releaseSocket();
}

// The state test lets closed go out once per connection, whichever path gets here first. The state
// changes before the dispatch so that a listener may call connect() straight away.
void WebSocket::reportClosed() {
    handshakeTimer_.cancel();
    if (state_ == WebSocketState::CLOSED) return;
    state_ = WebSocketState::CLOSED;
    closed.dispatch();
}

void WebSocket::onSocketClose() {
    diag("WebSocket: socket closed");
    // Cleanup comes before the report: a closed listener may reconnect, and later steps would then
    // hit the new connection's socket and timer.
    releaseSocket();
    closeTimer_.cancel();
    waitingForServerClose_ = false;
    reportClosed();
}

void WebSocket::onSocketError(bool security, const std::string& text) {
    releaseSocket();
    closeTimer_.cancel();
    waitingForServerClose_ = false;
    // An error after closing, for instance during the close wait, ends the socket without an
    // event.
    if (state_ == WebSocketState::CLOSED) return;
    const Guard g = guard();
    (security ? securityError : ioError).dispatch(text);
    if (!holds(g)) return;
    reportClosed();
}

void WebSocket::close(bool waitForServerClose) {
    (void)waitForServerClose;  // either way the socket is bounded by the close wait
    if (state_ == WebSocketState::CONNECTING) {
        // Stop the handshake where it stands: nothing more is read or written.
        state_ = WebSocketState::CLOSED;
        handshakeTimer_.cancel();
        handshake_.reset();
        // Saved because releaseSocket() clears tcpConnected_. If TCP never came up, the state
        // changes but no closed event follows.
        const bool wasConnected = tcpConnected_;
        releaseSocket();
        if (wasConnected) closed.dispatch();
        return;
    }
    if (!socketConnected()) return;
    if (state_ == WebSocketState::OPEN) writeClose(WebSocketCloseStatus::NORMAL, "");
    // A second close only restarts the wait.
    closeDeadlineMs_ = runtime_.nowMs() + CLOSE_TIMEOUT_MS;
    if (!waitingForServerClose_) {
        waitingForServerClose_ = true;
        closeTimer_ = plat::ScopedTimer(runtime_.scheduler(), runtime_.scheduler().setTimeout(
                                                                  CLOSE_TIMEOUT_MS, [this] { onCloseTimeout(); }));
    } else {
        // Restarts the running timer with its full wait instead of adding a second one.
        runtime_.scheduler().restart(closeTimer_.id());
    }
    // Listeners hear of the close now, not when the server answers. The socket stays open for that
    // answer, until onSocketClose(), handleCloseFrame() or the timer ends it.
    reportClosed();
}

void WebSocket::onCloseTimeout() {
    if (!waitingForServerClose_) return;
    waitingForServerClose_ = false;
    diag("WebSocket: no close reply, ending the socket");
    closeDeadlineMs_ = runtime_.nowMs();  // the wait is over: no more draining
    releaseSocket();
}

SendResult WebSocket::sendUTF(std::string_view text) {
    requestTimeStamp = static_cast<double>(runtime_.nowMs());
    const Guard g = guard();
    // Goes out before the state checks, so listeners also hear of text that is then dropped. The
    // text must stay valid through this dispatch, as it is read afterwards.
    sentMessage.dispatch();
    if (!holds(g)) return SendResult::Dropped;
    if (state_ == WebSocketState::CONNECTING) {
        plat::Logger::warning("WebSocket: Invalid State: Cannot send data before connected.");
        return SendResult::NotConnectedYet;
    }
    // sendFailed_ covers the gap after failSending(), when the state is still OPEN because the
    // failure is reported later from the loop.
    if (state_ != WebSocketState::OPEN || sendFailed_) {
        plat::Logger::info("WebSocket: text dropped, the connection is not open");
        return SendResult::Dropped;
    }
    const bool sent = sendMessage(WebSocketOpcode::TEXT_FRAME, std::vector<uint8_t>(text.begin(), text.end()));
    return sent ? SendResult::Sent : SendResult::Dropped;
}

SendResult WebSocket::sendBytes(const std::vector<uint8_t>& bytes) {
    if (state_ == WebSocketState::CONNECTING) {
        plat::Logger::warning("WebSocket: Invalid State: Cannot send data before connected.");
        return SendResult::NotConnectedYet;
    }
    if (state_ != WebSocketState::OPEN || sendFailed_) {
        plat::Logger::info("WebSocket: bytes dropped, the connection is not open");
        return SendResult::Dropped;
    }
    return sendMessage(WebSocketOpcode::BINARY_FRAME, bytes) ? SendResult::Sent : SendResult::Dropped;
}

SendResult WebSocket::ping(const std::vector<uint8_t>& payload) {
    // The protocol's limit for control frames. It is tested before the state, so an oversized
    // payload throws even without a connection.
    if (payload.size() > 125) throw std::length_error("Illegal control frame longer than 125 bytes");
    if (state_ == WebSocketState::CONNECTING) {
        plat::Logger::warning("WebSocket: Invalid State: Cannot send data before connected.");
        return SendResult::NotConnectedYet;
    }
    if (state_ != WebSocketState::OPEN || sendFailed_) return SendResult::Dropped;
    WebSocketFrame f;
    f.fin = true;
    f.opcode = WebSocketOpcode::PING;
    f.binaryPayload = payload;
    return writeFrame(f) ? SendResult::Sent : SendResult::Dropped;
}

bool WebSocket::sendMessage(int opcode, const std::vector<uint8_t>& payload) {
    if (WebSocketFrame::isControl(opcode)) throw WebSocketError("You cannot fragment control frames.");
    // A threshold of 0 would never advance the offset below and the loop would not end.
    const std::size_t threshold = config.fragmentationThreshold > 0 ? config.fragmentationThreshold : 1;
    if (!config.fragmentOutgoingMessages || payload.size() <= threshold) {
        WebSocketFrame f;
        f.fin = true;
        f.opcode = opcode;
        f.binaryPayload = payload;
        return writeFrame(f);
    }
    // Ten bytes with a threshold of 4 go out as 4, 4 and 2: the first frame has the message
    // opcode, the others CONTINUATION, and the last alone has fin set.
    for (std::size_t offset = 0; offset < payload.size(); offset += threshold) {
        const std::size_t n = std::min(threshold, payload.size() - offset);
        WebSocketFrame f;
        f.opcode = offset == 0 ? opcode : WebSocketOpcode::CONTINUATION;
        f.fin = offset + n == payload.size();
        f.binaryPayload.assign(payload.begin() + static_cast<std::ptrdiff_t>(offset),
                               payload.begin() + static_cast<std::ptrdiff_t>(offset + n));
        // A failed write means the connection can no longer send, so the remaining parts are not
        // tried.
        if (!writeFrame(f)) return false;
    }
    return true;
}

bool WebSocket::writeFrame(WebSocketFrame& f) {
    if (state_ != WebSocketState::OPEN || !socketConnected() || sendFailed_) return false;
    // RFC 6455 requires a client to mask the frames it sends.
    f.mask = true;
    f.useNullMask = useNullMask;
    std::vector<uint8_t> bytes;
    f.send(bytes);
    // Measured on the encoded frame, header included, plus what the socket has yet to send. A
    // frame over the limit is not queued; the connection is given up instead.
    if (socket_->bytesPending() + bytes.size() > sendLimit()) {
        failSending();
        return false;
    }
    socket_->writeBytes(bytes);
    socket_->flush();
    return true;
}

std::size_t WebSocket::sendLimit() const {
    // Twice the larger size leaves room for a large message while another is still waiting.
    return 2 * std::max<std::size_t>(LARGEST_MESSAGE, config.maxMessageSize);
}

std::size_t WebSocket::bufferedAmount() const { return socket_ ? socket_->bytesPending() : 0; }

void WebSocket::failSending() {
    // Once per connection: the socket and what it holds go at once, so memory
    // stays flat; the failure is reported from the loop, as socket failures are.
    sendFailed_ = true;
    // Ends processFrames() too, in case the failed write was a pong or close reply sent from its
    // loop.
    fatalError_ = true;
    closeSent_ = false;  // nothing is owed to a peer that does not read: the socket goes at once
    // Logged before the release, after which bufferedAmount() would be 0.
    plat::Logger::warning("WebSocket: the peer has stopped reading (" + std::to_string(bufferedAmount()) +
                          " bytes wait to be sent); the connection is given up");
    frameQueue_.clear();
    fragmentationOpcode_ = 0;
    fragmentationSize_ = 0;
    closeTimer_.cancel();
    waitingForServerClose_ = false;
    releaseSocket();
    runtime_.defer([this, g = guard()] {
        // drop() and handleCloseFrame() go on to report closed themselves when their close frame
        // fails; the state test then keeps ioError from following it.
        if (!holds(g) || state_ == WebSocketState::CLOSED) return;
        ioError.dispatch("the send buffer is full: the peer does not read");
        if (!holds(g)) return;
        reportClosed();
    });
}

// Must run before the state becomes CLOSED, because writeFrame() sends only while OPEN.
void WebSocket::writeClose(int status, const std::string& reason) {
    WebSocketFrame f;
    f.fin = true;
    f.opcode = WebSocketOpcode::CONNECTION_CLOSE;
    f.closeStatus = status;
    // A close frame holds at most 125 bytes, two of them the code.
    f.binaryPayload.assign(reason.begin(), reason.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(reason.size(), 123)));
    // After a failed write closeSent_ stays false, so releaseSocket() closes at once and does not
    // drain.
    if (!writeFrame(f)) return;
    // Nothing follows a close frame: the peer reads the end of the stream
    // right after it, and the close wait starts.
    if (!closeSent_) closeDeadlineMs_ = runtime_.nowMs() + CLOSE_TIMEOUT_MS;
    closeSent_ = true;
    socket_->shutdownSending();
}

void WebSocket::releaseSocket() {
    // Unsubscribing comes first so that ending the socket below cannot call back into this object.
    socketConnections_.clear();
    tcpConnected_ = false;
    // Callers may release twice; the move below leaves socket_ null.
    if (!socket_) return;
    if (closeSent_ && socket_->connected()) {
        // Closing at once with input unread would reset the connection, and
        // the peer could lose our close frame with it: what still comes is
        // read and dropped until the peer closes or the close wait ends.
        socket_->closeGracefully(std::max<int64_t>(0, closeDeadlineMs_ - runtime_.nowMs()));
    } else {
        socket_->close();
    }
    // The socket may be in the middle of dispatching the event that led here:
    // it is destroyed once that call has returned.
    std::shared_ptr<plat::TcpSocket> doomed(std::move(socket_));
    if (plat::Runtime::hasCurrent()) {
        // The empty task owns the socket until the loop runs and discards it. Without a current
        // runtime the socket is destroyed when this method returns.
        plat::Runtime::current().defer([doomed] {});
    }
}

}  // namespace okey::transport
