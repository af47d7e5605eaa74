/*
 * Drives the WebSocket transport with scripted socket events and a manual clock, so the order of
 * bytes, timers and closes is exact and no network is needed. The fixture gives the transport a
 * socket factory whose sockets share one FakeWire: tests deliver server bytes through it and
 * decode what the client wrote. Signals, diagnostics and log lines land in vectors that are mostly
 * compared whole, so an extra or misplaced report fails too. A handshake runs as connect, accept,
 * reply; the reply is computed from the key in the written request, so it must be built before
 * those bytes are taken.
 */
#include <gtest/gtest.h>

#include <memory>

#include "link/websocket/FakeTcpSocket.h"
#include "link/websocket/FrameBytes.h"
#include "link/websocket/HandshakeReader.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey::transport {
namespace {

using testing::bytesOf;
using testing::closeCodeOf;
using testing::closeReasonOf;
using testing::decodeClientFrames;
using testing::FakeTcpSocket;
using testing::FakeWire;
using testing::RawFrame;
using testing::serverFrame;
namespace op = WebSocketOpcode;

// The last test searches the logs for this token and for part of this path, so a change here must
// be made there too.
const std::string ADDRESS = "ws://127.0.0.1:3000/socket.io/?EIO=3&transport=websocket&token=SECRET42&";

// Joins frames into one delivery, as when several arrive in a single read. The left side is a
// copy, so the operands stay unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The members are public because the lambdas in the case tables reach them through a
// WebSocketTransport&, which protected access would not allow from a derived test class.
class WebSocketTransport : public ::testing::Test {
public:
    void SetUp() override {
        // The diagnostic logger is static and shared by transports, so it collects lines from
        // whichever one is alive. It captures this fixture and must be replaced in TearDown.
        WebSocket::logger = [this](const std::string& line) { diagnostics.push_back(line); };
        // Warnings are recorded twice, in the full log and in a list of their own, so a test can
        // check their exact number.
        previousSink = plat::Logger::setSink([this](plat::LogLevel level, const std::string& line) {
            logs.push_back(line);
            if (level == plat::LogLevel::Warning) warnings.push_back(line);
        });
        bag += WebSocket::sentMessage.add([this] {
            ++sentSignals;
            // Reads the state from inside the signal, which shows whether it fires before or after
            // the transport looks at its state.
            stateAtSignal = ws ? ws->readyState() : WebSocketState::INIT;
        });
    }
    // The transport goes first, while the hooks still point at live vectors. Then both global
    // hooks are replaced, since they refer to this fixture.
    void TearDown() override {
        ws.reset();
        WebSocket::logger = [](const std::string&) {};
        plat::Logger::setSink(previousSink);
    }

    // Replaces the current transport but clears none of the recorded lists, so tests that call it
    // in a loop clear what they compare.
    void make(const std::string& address = ADDRESS, std::vector<std::string> protocols = {}) {
        // The factory holds its own reference to the wire and makes a new fake socket per call. A
        // reconnect therefore gets a fresh socket on the same wire, and the wire counts them.
        ws = std::make_unique<WebSocket>(address, "*", std::move(protocols), 4000,
                                         [w = wire] { return std::make_unique<FakeTcpSocket>(w); });
        WebSocket& s = *ws;
        bag += s.open.add([this] { events.push_back("open"); });
        bag += s.closed.add([this] { events.push_back("closed"); });
        bag += s.message.add([this](const WebSocketMessage& m) {
            // Messages join the same list as the other events, so their order against "open" and
            // "closed" is checked. Binary ones are recorded by size alone.
            events.push_back(m.isText() ? "message:" + m.utf8Data : "binary:" + std::to_string(m.binaryData.size()));
        });
        bag += s.connectionFail.add([this](const std::string& t) { events.push_back("fail:" + t); });
        bag += s.abnormalClose.add([this](const std::string& t) { events.push_back("abnormal:" + t); });
        bag += s.ioError.add([this](const std::string& t) { events.push_back("ioError:" + t); });
        bag += s.pingReceived.add([this](WebSocketEvent& e) {
            events.push_back("ping:" + std::string(e.frame.binaryPayload.begin(), e.frame.binaryPayload.end()));
            // Cancelling the event is how a listener suppresses the automatic pong.
            if (cancelPings) e.preventDefault();
        });
        bag += s.pong.add([this](WebSocketEvent& e) {
            events.push_back("pong:" + std::string(e.frame.binaryPayload.begin(), e.frame.binaryPayload.end()));
        });
    }

    // Reads the key from bytes still waiting in the wire, so it must run before takeWritten. With
    // no request there it returns an empty text.
    std::string key() const {
        const std::string req = wire->writtenText();
        const std::string name = "Sec-WebSocket-Key: ";
        const auto at = req.find(name);
        if (at == std::string::npos) return "";
        return req.substr(at + name.size(), req.find("\r\n", at) - at - name.size());
    }
    // Extra header lines must bring their own line end; the blank line that ends the reply is
    // added here.
    std::string goodReply(const std::string& extra = "") const {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " + HandshakeReader::acceptFor(key()) + "\r\n" + extra + "\r\n";
    }
    // Leaves a new open transport with nothing written and no events. Logs, warnings and
    // diagnostics keep what they held. A failed ASSERT in here returns from this helper alone, not
    // from the test.
    void openConnection() {
        make();
        ws->connect();
        wire->acceptConnection();
        wire->deliver(goodReply());
        ASSERT_EQ(ws->readyState(), WebSocketState::OPEN);
        // Removes the request, so that a later sent() finds frames and nothing else.
        wire->takeWritten();
        events.clear();
    }
    // Takes the bytes out of the wire, so a second call returns just what was written since. Two
    // rules are checked along the way: frames are written whole, and they are masked, as a
    // client's must be.
    std::vector<RawFrame> sent() {
        bool ok = false;
        auto frames = decodeClientFrames(wire->takeWritten(), &ok);
        EXPECT_TRUE(ok) << "a partial frame was written";
        for (const auto& f : frames) EXPECT_TRUE(f.masked) << "every client frame is masked";
        return frames;
    }
    // Each byte is a delivery of its own, so the reader must keep its place across headers,
    // lengths and payloads.
    void deliverBytewise(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) wire->deliver(std::vector<uint8_t>{b});
    }

    // Time moves just when a test advances it. It is declared before the runtime that is built on
    // it.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
    plat::ConnectionBag bag;
    std::unique_ptr<WebSocket> ws;
    std::vector<std::string> events;
    std::vector<std::string> diagnostics;
    std::vector<std::string> logs;
    std::vector<std::string> warnings;
    plat::Logger::Sink previousSink;
    int sentSignals = 0;
    WebSocketState stateAtSignal = WebSocketState::INIT;
    bool cancelPings = false;
};

using Events = std::vector<std::string>;

TEST_F(WebSocketTransport, ConnectsWritesTheRequestAndOpensOnAValidReply) {
    make();
    EXPECT_EQ(ws->readyState(), WebSocketState::INIT);
    // Building a transport must not touch the network; that waits for connect.
    EXPECT_FALSE(wire->connectCalled);
    ws->connect();
    EXPECT_EQ(ws->readyState(), WebSocketState::CONNECTING);
    EXPECT_EQ(wire->host, "127.0.0.1");
    EXPECT_EQ(wire->port, 3000);
    EXPECT_EQ(wire->options.timeoutMs, 4000);
    EXPECT_FALSE(wire->options.tls);
    // The request may go out only once TCP is connected.
    EXPECT_TRUE(wire->written.empty());
    ws->connect();  // no effect while connecting
    EXPECT_EQ(wire->sockets, 1);

    wire->acceptConnection();
    const std::string k = key();
    // The key is 16 random bytes in base64, which come to 24 characters.
    EXPECT_EQ(k.size(), 24u);
    EXPECT_EQ(wire->writtenText(),
              "GET /socket.io/?EIO=3&transport=websocket&token=SECRET42& HTTP/1.1\r\n"
              "Host: 127.0.0.1:3000\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: " + k + "\r\nOrigin: *\r\nSec-WebSocket-Version: 13\r\n\r\n");

    // The reply in one-byte pieces, its last piece carrying the first frame too.
    const std::string reply = goodReply();
    // Holds back the final newline, so the header block is one byte short of complete and nothing
    // may be reported yet.
    deliverBytewise(bytesOf(reply.substr(0, reply.size() - 1)));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ws->readyState(), WebSocketState::CONNECTING);
    // The newline completes the reply, and the bytes behind it in the same delivery must reach the
    // frame reader, after "open" was reported.
    wire->deliver(bytesOf("\n") + serverFrame(op::TEXT_FRAME, "hi"));
    EXPECT_EQ(events, (Events{"open", "message:hi"}));
    EXPECT_TRUE(ws->connected());

    // The handshake timer died with the handshake.
    runtime.advance(5000);
    EXPECT_EQ(events, (Events{"open", "message:hi"}));

    // A second transport draws another key.
    auto wire2 = std::make_shared<FakeWire>();
    WebSocket other(ADDRESS, "*", {}, 4000, [wire2] { return std::make_unique<FakeTcpSocket>(wire2); });
    other.connect();
    wire2->acceptConnection();
    // A repeated key would make one connection's accept value valid for another.
    EXPECT_EQ(wire2->writtenText().find(k), std::string::npos);
}

TEST_F(WebSocketTransport, SecureAddressAndSubprotocols) {
    // Checks the clean-up of the input: the scheme comes back in lower case, the missing port
    // becomes 443, and the blanks around " chat " are trimmed. The Host header leaves the default
    // port out, while port 3000 was written in the test before.
    make("WSS://example.org/chat", {" chat ", "superchat"});
    ws->connect();
    EXPECT_EQ(wire->port, 443);
    EXPECT_TRUE(wire->options.tls);
    EXPECT_EQ(wire->options.tlsHostName, "example.org");
    wire->acceptConnection();
    EXPECT_NE(wire->writtenText().find("\r\nHost: example.org\r\n"), std::string::npos);
    EXPECT_NE(wire->writtenText().find("\r\nSec-WebSocket-Protocol: chat, superchat\r\n"), std::string::npos);
    // The server picks one of the two names offered, and protocol() then returns that choice.
    wire->deliver(goodReply("Sec-WebSocket-Protocol: chat\r\n"));
    EXPECT_EQ(ws->protocol(), "chat");
    EXPECT_EQ(ws->uri(), "wss://example.org/chat");

    // The constructor rejects the name, so the error appears before a connection is tried.
    try {
        WebSocket bad(ADDRESS, "*", {"a,b"});
        FAIL() << "a separator in a subprotocol name was accepted";
    } catch (const WebSocketError& e) {
        EXPECT_STREQ(e.what(), "Illegal character ',' in subprotocol.");
    }
}

TEST_F(WebSocketTransport, HandshakeFailuresReportConnectionFailThenClosed) {
    struct Case {
        const char* name;
        std::function<void(WebSocketTransport&)> act;
        std::string reason;
    };
    // The limits are met from both sides where it matters: 3999 ms reports nothing and one more
    // fails, and 10241 bytes are one over the limit. The last case is a complete reply without the
    // accept header, sent byte by byte, so it can be refused no sooner than its final byte.
    const std::vector<Case> cases = {
        {"status 200",
         [](WebSocketTransport& t) { t.wire->deliver("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); },
         "An HTTP response code other than 101 was received.  Actual Response Code: 200 OK"},
        {"no reply in time",
         [](WebSocketTransport& t) {
             t.runtime.advance(3999);
             EXPECT_TRUE(t.events.empty());
             t.runtime.advance(1);
         },
         "Timed out waiting for server response."},
        {"endless reply", [](WebSocketTransport& t) { t.wire->deliver(std::string(10241, 'x')); },
         "Received more than 10240 bytes during handshake."},
        {"reply split into single bytes",
         [](WebSocketTransport& t) {
             t.deliverBytewise(bytesOf("HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"));
         },
         "Unable to validate server response for Sec-Websocket-Accept header."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // make keeps old events, so without this the second case would compare against the first
        // one's too.
        events.clear();
        make();
        ws->connect();
        wire->acceptConnection();
        c.act(*this);
        EXPECT_EQ(events, (Events{"fail:" + c.reason, "closed"}));
        EXPECT_EQ(ws->readyState(), WebSocketState::CLOSED);
        EXPECT_TRUE(wire->closedByOwner);
        // A late reply and the time past the handshake limit must both find a transport that has
        // nothing left to say.
        wire->deliver(goodReply());
        runtime.advance(5000);
        EXPECT_EQ(events.size(), 2u) << "something was reported after closed";
    }
}

TEST_F(WebSocketTransport, SocketFailuresReportClosedOnce) {
    make();
    ws->connect();
    wire->ioError("connection refused");
    // The reason comes first and "closed" ends the sequence; a listener can rely on "closed" being
    // last.
    EXPECT_EQ(events, (Events{"ioError:connection refused", "closed"}));

    events.clear();
    ws->connect();  // from CLOSED: a fresh socket
    EXPECT_EQ(wire->sockets, 2);
    wire->acceptConnection();
    // The peer goes away in the middle of the handshake. That gives "closed" alone, with no "fail"
    // entry, since no reply was there to judge.
    wire->peerClose();
    EXPECT_EQ(events, (Events{"closed"}));

    openConnection();
    wire->peerClose();
    // The repeated end of stream must not be reported again.
    wire->peerClose();
    EXPECT_EQ(events, (Events{"closed"}));
}

TEST_F(WebSocketTransport, AFullSendBufferFailsTheConnectionOnce) {
    struct Case {
        const char* name;
        std::function<void(WebSocketTransport&)> overflow;
    };
    const std::vector<Case> cases = {
        // The pong owed to a ping no longer fits.
        {"pong", [](WebSocketTransport& t) { t.wire->deliver(serverFrame(op::PING, "p")); }},
        // Nor does a message of our own.
        {"message", [](WebSocketTransport& t) { EXPECT_EQ(t.ws->sendUTF("hello"), SendResult::Dropped); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openConnection();
        logs.clear();
        // Exactly full still takes a frame's worth less than the bound.
        wire->pending = WebSocket::MAX_BUFFERED_SEND - 64;
        EXPECT_EQ(ws->bufferedAmount(), WebSocket::MAX_BUFFERED_SEND - 64);
        EXPECT_EQ(ws->sendUTF("fits"), SendResult::Sent);
        EXPECT_EQ(sent().size(), 1u);
        // Four bytes of room are too few for either case: the pong for "p" takes 2 + 4 + 1 = 7
        // bytes and the message "hello" takes 11.
        wire->pending = WebSocket::MAX_BUFFERED_SEND - 4;
        c.overflow(*this);
        EXPECT_TRUE(wire->closedByOwner) << "the socket and its buffer go at once";
        // Nothing is written at all, not even a close frame, because a peer that does not read
        // would not see it.
        EXPECT_TRUE(sent().empty());
        // Reported from the loop, as a failure: the reconnection rules take over.
        EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](auto& e) { return e == "closed"; }));
        // The report waits for this step, so a caller inside sendUTF is not called back by
        // "closed" before its own call has returned.
        runtime.runDeferred();
        // The ping case has an extra "ping:p" in front, so the last two entries are checked and
        // not the whole list.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "ioError:the send buffer is full: the peer does not read");
        EXPECT_EQ(events.back(), "closed");
        EXPECT_EQ(ws->readyState(), WebSocketState::CLOSED);
        EXPECT_EQ(ws->sendUTF("after"), SendResult::Dropped);
        // A ping for the closed connection must not start another pong, and with it a second
        // failure.
        wire->deliver(serverFrame(op::PING, "again"));
        runtime.runDeferred();
        EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
        EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                                [](const std::string& l) { return l.find("stopped reading") != std::string::npos; }),
                  1);
        // The wire is shared by the cases, so its full buffer must be emptied before the next
        // connection.
        wire->pending = 0;
    }
    // A new connection starts with room again.
    openConnection();
    EXPECT_EQ(ws->sendUTF("fresh"), SendResult::Sent);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(WebSocketTransport, SendsFollowTheState) {
    make();
    clock.advance(10);
    EXPECT_EQ(ws->sendUTF("early"), SendResult::Dropped);
    // The time stamp and the signal belong to the attempt, not to its success: a dropped send
    // updates both.
    EXPECT_EQ(WebSocket::requestTimeStamp, 10);
    EXPECT_EQ(sentSignals, 1);

    ws->connect();
    wire->acceptConnection();
    // Built now because it reads the key from the written request, which the next line removes.
    const std::string reply = goodReply();
    wire->takeWritten();
    clock.advance(10);
    EXPECT_EQ(ws->sendUTF("too soon"), SendResult::NotConnectedYet);
    EXPECT_EQ(WebSocket::requestTimeStamp, 20);
    EXPECT_EQ(sentSignals, 2);
    EXPECT_EQ(stateAtSignal, WebSocketState::CONNECTING);  // signalled before the state check
    // A send that comes too soon is refused and not queued, so nothing goes out later either.
    EXPECT_TRUE(wire->written.empty());
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("Cannot send data before connected."), std::string::npos);
    EXPECT_EQ(ws->ping(), SendResult::NotConnectedYet);

    wire->deliver(reply);
    EXPECT_EQ(ws->sendUTF("hello"), SendResult::Sent);
    auto frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].opcode, op::TEXT_FRAME);
    EXPECT_TRUE(frames[0].fin);
    EXPECT_EQ(frames[0].payload, bytesOf("hello"));

    // 16384 bytes is the largest payload that still leaves as a single frame.
    EXPECT_EQ(ws->sendUTF(std::string(16384, 'a')), SendResult::Sent);
    frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload.size(), 16384u);

    // One byte more gives two frames of 16384 and 1 bytes. The first carries the opcode without
    // the final flag; the second is a continuation with it.
    EXPECT_EQ(ws->sendUTF(std::string(16384, 'a') + "b"), SendResult::Sent);
    frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].opcode, op::TEXT_FRAME);
    EXPECT_FALSE(frames[0].fin);
    EXPECT_EQ(frames[0].payload.size(), 16384u);
    EXPECT_EQ(frames[1].opcode, op::CONTINUATION);
    EXPECT_TRUE(frames[1].fin);
    EXPECT_EQ(frames[1].payload, bytesOf("b"));

    const int signalsBefore = sentSignals;
    EXPECT_EQ(ws->sendBytes({1, 2, 3}), SendResult::Sent);
    EXPECT_EQ(ws->ping(bytesOf("p")), SendResult::Sent);
    // 125 bytes is the most a control frame may hold. The call throws before writing, which is why
    // two frames are found below and not three.
    EXPECT_THROW(ws->ping(std::vector<uint8_t>(126, 0)), std::length_error);
    frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].opcode, op::BINARY_FRAME);
    EXPECT_EQ(frames[1].opcode, op::PING);
    EXPECT_EQ(sentSignals, signalsBefore) << "only text sends signal";

    ws->close();
    wire->takeWritten();
    EXPECT_EQ(ws->sendUTF("late"), SendResult::Dropped);
    // After the close a text send still signals once, though it is dropped and writes nothing.
    EXPECT_EQ(sentSignals, signalsBefore + 1);
    EXPECT_TRUE(wire->written.empty());
}

TEST_F(WebSocketTransport, AssemblesFragmentsAroundControlFrames) {
    openConnection();
    // The ping and the pong stand between the fragments of one text. They must be handled as they
    // come and leave the half-built message alone.
    deliverBytewise(serverFrame(op::TEXT_FRAME, "Hel", false) + serverFrame(op::PING, "p1") +
                    serverFrame(op::CONTINUATION, "l", false) + serverFrame(op::PONG, "q") +
                    serverFrame(op::CONTINUATION, "o", true));
    // The control frames are reported first because the message is complete only with its last
    // fragment: "Hel" + "l" + "o".
    EXPECT_EQ(events, (Events{"ping:p1", "pong:q", "message:Hello"}));
    auto frames = sent();
    // The ping is answered with its own payload; the pong that came in gets no answer.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].opcode, op::PONG);
    EXPECT_EQ(frames[0].payload, bytesOf("p1"));

    events.clear();
    cancelPings = true;
    // The same kinds of frame in one delivery. An empty text is still a message, and the binary
    // fragments of 3 and 1 bytes arrive as one of 4. The cancelled ping is reported but not
    // answered.
    wire->deliver(serverFrame(op::PING, "p2") + serverFrame(op::TEXT_FRAME, "") +
                  serverFrame(op::BINARY_FRAME, std::vector<uint8_t>{0, 1, 2}, false) +
                  serverFrame(op::CONTINUATION, std::vector<uint8_t>{3}, true));
    EXPECT_EQ(events, (Events{"ping:p2", "message:", "binary:4"}));
    EXPECT_TRUE(wire->written.empty()) << "a cancelled ping got a pong";
}

TEST_F(WebSocketTransport, DropsTheConnectionOnBadFrames) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
        std::string reason;
    };
    const std::string midText = " received in the middle of a fragmented message.  Expected a continuation or control frame.";
    // The cases pair a frame with the code and exact reason it must produce. 1002 stands for a
    // broken protocol rule and 1009 for too much data. The two mid-message cases open a fragmented
    // text first, since a new data frame is wrong just while another message is unfinished. The
    // ping of 126 bytes is one over the control limit.
    const std::vector<Case> cases = {
        {"masked", serverFrame(op::TEXT_FRAME, bytesOf("x"), true, 0, true), 1002,
         "Received an illegal masked frame from the server."},
        {"reserved bit", serverFrame(op::TEXT_FRAME, bytesOf("x"), true, 4), 1002,
         "Received frame with reserved bit set without a negotiated extension."},
        {"opcode 3", serverFrame(3, bytesOf("x")), 1002, "Unrecognized Opcode: 0x3"},
        {"opcode 11", serverFrame(0xB, bytesOf("x")), 1002, "Unrecognized Opcode: 0xb"},
        {"lone continuation", serverFrame(op::CONTINUATION, "x"), 1002, "Unexpected continuation frame."},
        {"text inside a message", serverFrame(op::TEXT_FRAME, "a", false) + serverFrame(op::TEXT_FRAME, "b"), 1002,
         "Illegal TEXT_FRAME" + midText},
        {"binary inside a message", serverFrame(op::TEXT_FRAME, "a", false) + serverFrame(op::BINARY_FRAME, "b"),
         1002, "Illegal BINARY_FRAME" + midText},
        {"oversized ping", serverFrame(op::PING, std::vector<uint8_t>(126, 0)), 1002,
         "Illegal control frame larger than 125 bytes."},
        {"oversized frame", testing::serverHeader(op::TEXT_FRAME, 1048577), 1009,
         "Received frame size of 1048577exceeds maximum accepted frame size of 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Diagnostics are cleared before the connection opens and warnings after it, so the
        // comparison below also shows that a normal handshake writes no diagnostic line.
        diagnostics.clear();
        openConnection();
        warnings.clear();
        // The frame behind the bad one must not be dispatched: once the link is dropped, the rest
        // of the delivery is not read as messages.
        wire->deliver(c.bytes + serverFrame(op::TEXT_FRAME, "after"));
        EXPECT_EQ(events, (Events{"abnormal:Close reason: " + std::to_string(c.code), "closed"}));
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].opcode, op::CONNECTION_CLOSE);
        EXPECT_EQ(closeCodeOf(frames[0]), c.code);
        EXPECT_EQ(closeReasonOf(frames[0]), c.reason);
        // The close frame is the last thing sent; what the server still
        // sends is read away for up to the close wait, so it can read ours.
        EXPECT_TRUE(wire->sendingShut);
        EXPECT_TRUE(wire->closedByOwner);
        EXPECT_EQ(wire->gracefulWaitMs, WebSocket::CLOSE_TIMEOUT_MS);
        // The same line is expected in the diagnostics and among the warnings, once in each.
        const std::string line = "WebSocket: Dropping Connection. Code: " + std::to_string(c.code) + " - " + c.reason;
        EXPECT_EQ(diagnostics, (Events{line}));
        // Why the link dropped reaches the log once, as a warning, whatever the diagnostic sink.
        EXPECT_EQ(warnings, (Events{line}));
    }
}

TEST_F(WebSocketTransport, EnforcesTheMessageSizeLimit) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // The limit is set to 10. In the first case 1 + 11 = 12 bytes are over it while the message is
    // still unfinished, so it fails without waiting for the end. In the second the final fragment
    // makes 5 + 6 = 11, and the reason can name the full size.
    const Case cases[] = {
        {serverFrame(op::TEXT_FRAME, "a", false) + serverFrame(op::CONTINUATION, "0123456789x", false),
         "Maximum message size exceeded."},
        {serverFrame(op::TEXT_FRAME, "01234", false) + serverFrame(op::CONTINUATION, "567890", true),
         "Message size of 11 bytes exceeds maximum accepted message size of 10 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        openConnection();
        // Changed on an open connection, so the limit has to be read as frames arrive and not
        // stored at connect.
        ws->config.maxMessageSize = 10;
        // 4 + 6 bytes reach the limit exactly and pass. The size must then start again from zero,
        // or the next message would be too long from its first byte.
        wire->deliver(serverFrame(op::TEXT_FRAME, "0123", false) + serverFrame(op::CONTINUATION, "456789", true));
        EXPECT_EQ(events, (Events{"message:0123456789"}));  // exactly the limit passes
        events.clear();
        wire->deliver(c.bytes);
        EXPECT_EQ(events, (Events{"abnormal:Close reason: 1009", "closed"}));
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(closeReasonOf(frames[0]), c.reason);
    }
}

TEST_F(WebSocketTransport, OwnCloseReportsAtOnceAndEndsTheSocketWithinTheWait) {
    // The four combinations expect the same reports. The flag changes nothing in the events, the
    // frame sent or the time the socket ends.
    for (bool wait : {true, false}) {
        for (bool serverReplies : {true, false}) {
            SCOPED_TRACE(std::string(wait ? "waiting" : "not waiting") + (serverReplies ? ", reply" : ", no reply"));
            openConnection();
            ws->close(wait);
            // Reported inside close, before the server has answered and while the socket is still
            // open.
            EXPECT_EQ(events, (Events{"closed"}));
            auto frames = sent();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].opcode, op::CONNECTION_CLOSE);
            EXPECT_EQ(closeCodeOf(frames[0]), 1000);
            EXPECT_TRUE(closeReasonOf(frames[0]).empty());
            EXPECT_FALSE(wire->closedByOwner);
            EXPECT_TRUE(wire->sendingShut) << "the peer reads the end of the stream after our close";

            ws->close();  // a second close writes and reports nothing
            EXPECT_TRUE(wire->written.empty());
            // After our close the text is not dispatched and the ping gets no pong; a close frame
            // has to be the last thing we send.
            wire->deliver(serverFrame(op::TEXT_FRAME, "late") + serverFrame(op::PING, "late"));
            runtime.advance(500);
            // 0x03E8 is 1000, the code for a normal end.
            if (serverReplies) wire->deliver(serverFrame(op::CONNECTION_CLOSE, std::vector<uint8_t>{0x03, 0xE8}));
            EXPECT_EQ(wire->closedByOwner, serverReplies);
            // After the server's close, what is left of the wait is spent reading away its last bytes.
            if (serverReplies) {
                EXPECT_EQ(wire->gracefulWaitMs, 500);
            }
            // Now 1000 ms have passed since the close. Without an answer the socket ends here;
            // with one it already ended at 500 ms.
            runtime.advance(500);
            EXPECT_TRUE(wire->closedByOwner);
            if (!serverReplies) {
                EXPECT_EQ(wire->gracefulWaitMs, 0) << "the wait is over: the socket ends now";
            }
            EXPECT_EQ(events, (Events{"closed"})) << "something was dispatched after closed";
            EXPECT_TRUE(wire->written.empty());
        }
    }
}

TEST_F(WebSocketTransport, ServerCloseIsAnsweredAndEndsTheSocket) {
    openConnection();
    // 0x03E9 is 1001, followed by the reason "bye". The answer below carries 1000, so the server's
    // code is not echoed, and the text behind the close frame is ignored.
    wire->deliver(serverFrame(op::CONNECTION_CLOSE, std::vector<uint8_t>{0x03, 0xE9, 'b', 'y', 'e'}) +
                  serverFrame(op::TEXT_FRAME, "after"));
    EXPECT_EQ(events, (Events{"closed"}));
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(closeCodeOf(frames[0]), 1000);
    EXPECT_TRUE(wire->closedByOwner);
    EXPECT_TRUE(wire->sendingShut);
    // The full wait, since the answer goes out as soon as the server's close is read and no time
    // has passed.
    EXPECT_EQ(wire->gracefulWaitMs, WebSocket::CLOSE_TIMEOUT_MS);
    EXPECT_EQ(ws->readyState(), WebSocketState::CLOSED);
}

TEST_F(WebSocketTransport, CloseDuringTheHandshakeEndsTheSocketAtOnce) {
    make();
    ws->connect();
    ws->close();  // before TCP connects: abandoned quietly
    EXPECT_TRUE(wire->closedByOwner);
    // No "closed" here, because the TCP connection never came about. The second half of the test
    // closes after TCP connected, and there it is reported.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ws->readyState(), WebSocketState::CLOSED);

    ws->connect();
    wire->acceptConnection();
    wire->takeWritten();
    ws->close();
    EXPECT_TRUE(wire->closedByOwner);
    EXPECT_EQ(events, (Events{"closed"}));
    EXPECT_TRUE(wire->written.empty()) << "no close frame during the handshake";
    wire->deliver(goodReply());
    // Past the handshake limit as well, so the timer must have been stopped by the close.
    runtime.advance(5000);
    EXPECT_EQ(events, (Events{"closed"}));
}

TEST_F(WebSocketTransport, AListenerMayCloseOrDestroyTheTransport) {
    // Closing from open: the frames behind the reply are not dispatched.
    make();
    // Added after the fixture's own listener, so "open" is already recorded when this one closes
    // the transport.
    bag += ws->open.add([this] { ws->close(); });
    ws->connect();
    wire->acceptConnection();
    wire->deliver(bytesOf(goodReply()) + serverFrame(op::TEXT_FRAME, "one"));
    EXPECT_EQ(events, (Events{"open", "closed"}));

    struct Case {
        const char* name;
        std::function<void(WebSocketTransport&)> act;
    };
    // Each case ends in a different place inside the transport, with a listener destroying it
    // there. The transport must not touch itself after reporting. The bytes 3 and 232 are the
    // close code 1000.
    const std::vector<Case> cases = {
        {"on message",
         [](WebSocketTransport& t) {
             t.wire->deliver(serverFrame(op::TEXT_FRAME, "a") + serverFrame(op::TEXT_FRAME, "b"));
         }},
        {"on a drop", [](WebSocketTransport& t) { t.wire->deliver(serverFrame(3, "x") + serverFrame(op::TEXT_FRAME, "b")); }},
        {"on server close",
         [](WebSocketTransport& t) { t.wire->deliver(serverFrame(op::CONNECTION_CLOSE, std::vector<uint8_t>{3, 232})); }},
        {"on peer close", [](WebSocketTransport& t) { t.wire->peerClose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openConnection();
        // Destroys the transport from within its own signal. The fixture's listeners were added
        // earlier in make, so they have recorded the event by then.
        bag += ws->message.add([this](const WebSocketMessage&) { ws.reset(); });
        bag += ws->closed.add([this] { ws.reset(); });
        c.act(*this);
        EXPECT_EQ(ws, nullptr);
        // A drop gives two entries, "abnormal" and "closed"; the second text must not appear in
        // either delivery that carries one.
        EXPECT_LE(events.size(), 2u);
        // Longer than the 1000 ms close wait, so a timer left behind would run now and a socket
        // kept for it would still be there.
        runtime.advance(2000);
        EXPECT_EQ(wire->socket, nullptr) << "the socket outlived its transport";
    }
}

TEST_F(WebSocketTransport, ConnectAgainAfterADropStartsAfresh) {
    openConnection();
    // Leaves the text "a" half received, then drops the link with an unknown opcode.
    wire->deliver(serverFrame(op::TEXT_FRAME, "a", false) + serverFrame(3, "x"));
    ASSERT_EQ(ws->readyState(), WebSocketState::CLOSED);
    events.clear();
    ws->connect();
    wire->acceptConnection();
    // A lone continuation is an error on a fresh connection. Had the "a" been kept, it would
    // complete a message "ab" and pass as valid.
    wire->deliver(bytesOf(goodReply()) + serverFrame(op::CONTINUATION, "b", true) + serverFrame(op::TEXT_FRAME, "c"));
    EXPECT_EQ(events, (Events{"open", "abnormal:Close reason: 1002", "closed"}))
        << "a half message from the last connection must not carry over";
    events.clear();
    ws->connect();
    wire->acceptConnection();
    // The third connection shows that the same transport still works after two drops.
    wire->deliver(bytesOf(goodReply()) + serverFrame(op::TEXT_FRAME, "c"));
    EXPECT_EQ(events, (Events{"open", "message:c"}));
}

TEST_F(WebSocketTransport, DiagnosticsNeverCarryTheTokenOrCookies) {
    make();
    // Debug is switched on so that the extra diagnostic lines are searched too.
    ws->debug = true;
    ws->connect();
    wire->acceptConnection();
    // Puts a secret in the reply as well, since the request and the answer are both tempting
    // things to log.
    wire->deliver(goodReply("Set-Cookie: sid=COOKIE77\r\n"));
    EXPECT_EQ(ws->sendUTF("x"), SendResult::Sent);
    // Runs on through a ping, an unknown opcode that drops the link, and a send after the end, so
    // that lines from those paths are collected.
    wire->deliver(serverFrame(op::PING, "") + serverFrame(3, ""));
    ws->sendUTF("after");
    // Without this an empty list would pass the loop below and prove nothing.
    EXPECT_FALSE(diagnostics.empty());
    std::vector<std::string> all = diagnostics;
    all.insert(all.end(), logs.begin(), logs.end());
    for (const std::string& line : all) {
        EXPECT_EQ(line.find("SECRET42"), std::string::npos) << line;
        EXPECT_EQ(line.find("COOKIE77"), std::string::npos) << line;
        // The path must be absent as well as the token: a line that quotes any part of the address
        // fails here.
        EXPECT_EQ(line.find("socket.io"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace okey::transport
