// The transport against servers we did not write: the `ws` package run by
// Node.js, and scripted raw TCP peers that send what a good server never
// would. Both listen on 127.0.0.1; the loop runs on the real clock until a
// condition holds or a deadline passes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "link/websocket/FrameBytes.h"
#include "link/websocket/HandshakeReader.h"
#include "link/websocket/NodePeer.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/net/PosixTcpSocket.h"
#include "support/LocalTcpServer.h"
#include "support/Pump.h"
#include "support/TestCertificates.h"

namespace okey::transport {
namespace {

using testing::bytesOf;
using testing::decodeClientFrames;
using testing::NodePeer;
using testing::serverFrame;
namespace op = WebSocketOpcode;

// Records what a transport reports.
struct Observer {
    // The lambdas capture this, so an Observer must stay where it was built while the transport
    // can still report. Signals go into one list as plain text, which keeps their order relative
    // to each other; messages go to a second list, so their order against the events is not
    // recorded.
    explicit Observer(WebSocket& ws) {
        bag += ws.open.add([this] { events.push_back("open"); });
        bag += ws.closed.add([this] { events.push_back("closed"); });
        bag += ws.message.add([this](const WebSocketMessage& m) { messages.push_back(m); });
        bag += ws.connectionFail.add([this](const std::string& t) { events.push_back("fail:" + t); });
        bag += ws.abnormalClose.add([this](const std::string& t) { events.push_back("abnormal:" + t); });
        bag += ws.ioError.add([this](const std::string& t) { events.push_back("ioError:" + t); });
        bag += ws.securityError.add([this](const std::string& t) { events.push_back("securityError:" + t); });
        bag += ws.pong.add([this](WebSocketEvent& e) {
            events.push_back("pong:" + std::string(e.frame.binaryPayload.begin(), e.frame.binaryPayload.end()));
        });
    }
    // Matches the whole entry. "closed" can be looked up as it is, but a failure has to be given
    // with its full text after the prefix.
    bool has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    std::vector<std::string> events;
    std::vector<WebSocketMessage> messages;
    // Declared last and so destroyed first, ahead of the vectors the listeners write to.
    plat::ConnectionBag bag;
};

// Holds the real clock and the loop. Tests that need no Node.js peer use it directly and do not
// call requirePeer.
class RealSocketTest : public ::testing::Test {
protected:
    // Missing tools skip a developer's run but fail CI, where they must be installed.
    void requirePeer(std::string_view package) {
        // An empty text means the tools are there; otherwise it says what is lacking and becomes
        // the failure or skip message.
        const std::string why = NodePeer::missing(package);
        if (why.empty()) return;
        // The variable counts as set whatever its value, even an empty one. FAIL and GTEST_SKIP
        // return from this helper alone, so a caller has to check for itself whether to go on.
        if (std::getenv("CI")) FAIL() << why;
        GTEST_SKIP() << why;
    }
    // Runs the loop until the condition holds and returns false if the deadline passes first, so
    // callers assert on the result.
    bool pump(const std::function<bool()>& done, int ms = 10000) { return okey::test::pumpUntil(runtime, done, ms); }

    // Declared before the runtime, which is built on it and must be destroyed before it.
    plat::RealClock clock;
    plat::Runtime runtime{clock};
};

// Starts the Node.js peer and opens one connection before the test body runs, so each test begins
// with "open" as the sole event.
class WsPeerInterop : public RealSocketTest {
protected:
    void SetUp() override {
        requirePeer("ws");
        // requirePeer cannot end SetUp itself. Without this check a run lacking Node.js would go
        // on to start the peer and fail where it should have skipped.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(peer.start("ws-peer.js"));
        // The raw space in the token is deliberate input for the handshake test, which expects it
        // to arrive as %20.
        ws = std::make_unique<WebSocket>("ws://127.0.0.1:" + std::to_string(peer.port()) +
                                             "/socket.io/?EIO=3&transport=websocket&token=a b&",
                                         "*");
        // Attached before connect so that no report of the connection can be missed.
        observer = std::make_unique<Observer>(*ws);
        ws->connect();
        ASSERT_TRUE(pump([&] { return !observer->events.empty(); })) << "no answer from the peer";
        // Comparing the whole list also rules out a failure reported before or after the open.
        ASSERT_EQ(observer->events, (std::vector<std::string>{"open"}));
    }
    // The observer listens to the transport's signals, so it goes first.
    void TearDown() override {
        observer.reset();
        ws.reset();
    }
    // Sends text and waits for the next message.
    WebSocketMessage roundTrip(const std::string& text) {
        // The old count is also the index of the reply: with 2 messages so far, the answer is
        // messages[2], even if more arrive in the same pump.
        const std::size_t before = observer->messages.size();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(ws->sendUTF(text), SendResult::Sent);
        EXPECT_TRUE(pump([&] { return observer->messages.size() > before; })) << "no reply to " << text.substr(0, 40);
        // After a timeout an empty message comes back, so the caller's comparison fails and
        // nothing is read past the end.
        return observer->messages.size() > before ? observer->messages[before] : WebSocketMessage{};
    }

    NodePeer peer;
    std::unique_ptr<WebSocket> ws;
    std::unique_ptr<Observer> observer;
};

TEST_F(WsPeerInterop, HandshakeCarriesTheEncodedQuery) {
    std::string line;
    ASSERT_TRUE(peer.waitForLine("CONNECT ", 5000, &line));
    // Just the space is escaped. The separators and the trailing "&" must arrive as they were
    // given.
    EXPECT_EQ(line, "CONNECT /socket.io/?EIO=3&transport=websocket&token=a%20b&");
}

TEST_F(WsPeerInterop, TextMessagesOfEveryLengthFormBothWays) {
    // The sizes sit on the edges of the frame length forms: up to 125 the length fits the second
    // header byte, 126 to 65535 take two more bytes, and from 65536 it takes eight. 1048576 is
    // also the largest frame the client accepts. Our side splits above 16384 bytes, so 65535
    // leaves as four frames, the last of them 16383 bytes long.
    for (std::size_t n : {0u, 125u, 126u, 65535u, 65536u, 1048576u}) {
        SCOPED_TRACE(n);
        std::string text(n, 'x');
        // The alphabet repeats every 26 bytes, which does not divide 16384: the second frame
        // starts at 'e' (16384 % 26 = 4). Swapped, lost or repeated frames therefore change the
        // text.
        for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
        const WebSocketMessage reply = roundTrip(text);
        EXPECT_TRUE(reply.isText());
        EXPECT_EQ(reply.utf8Data.size(), n);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of up to a
        // megabyte.
        EXPECT_TRUE(reply.utf8Data == text);
    }
    // UTF-8 passes through unchanged.
    EXPECT_EQ(roundTrip("Oyun Aranıyor... çğşöü").utf8Data, "Oyun Aranıyor... çğşöü");
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open"}));
}

TEST_F(WsPeerInterop, FragmentedMessagesBothWays) {
    // Ours: 40000 bytes leave as three frames and the peer echoes one message.
    EXPECT_EQ(roundTrip(std::string(40000, 'q')).utf8Data, std::string(40000, 'q'));
    // Theirs: the peer sends five fragments.
    EXPECT_EQ(roundTrip("cmd:fragment:50000:5").utf8Data, std::string(50000, 'f'));
    // As many fragments as bytes, the small end of the same path.
    EXPECT_EQ(roundTrip("cmd:fragment:3:3").utf8Data, "fff");
    // roundTrip sends text, so the binary case repeats its counting by hand. The bytes 0 and 255
    // would not survive handling as a C string or as UTF-8.
    const std::size_t before = observer->messages.size();
    ASSERT_EQ(ws->sendBytes({0, 1, 2, 255}), SendResult::Sent);
    ASSERT_TRUE(pump([&] { return observer->messages.size() > before; }));
    EXPECT_EQ(observer->messages[before].type, WebSocketMessage::TYPE_BINARY);
    EXPECT_EQ(observer->messages[before].binaryData, (std::vector<uint8_t>{0, 1, 2, 255}));
}

TEST_F(WsPeerInterop, PingAndPongBothWays) {
    ASSERT_EQ(ws->ping(bytesOf("abc")), SendResult::Sent);
    // Two separate waits, because the pong and the peer's text about the ping are different frames
    // and the test does not depend on which comes first.
    ASSERT_TRUE(pump([&] { return observer->has("pong:abc"); }));
    ASSERT_TRUE(pump([&] { return !observer->messages.empty(); }));
    // The text proves that the payload reached the peer, which the pong alone shows just from our
    // side.
    EXPECT_EQ(observer->messages.back().utf8Data, "got-ping:abc");
    // The peer pings; our automatic pong comes back reported.
    EXPECT_EQ(roundTrip("cmd:ping:xyz").utf8Data, "pong:xyz");
}

TEST_F(WsPeerInterop, ClientCloses) {
    ws->close();
    // Checked without pumping: close reports before it returns and does not wait for the peer's
    // answer.
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open", "closed"}));
    std::string line;
    ASSERT_TRUE(pump([&] { return peer.hasLine("CLOSE ", &line); }));
    // The line ends in a space because the reason after the code is empty.
    EXPECT_EQ(line, "CLOSE 1000 ");
    EXPECT_EQ(ws->sendUTF("late"), SendResult::Dropped);
    // Gives the peer's answering close time to arrive; it must not cause a second "closed".
    okey::test::pumpFor(runtime, 100);
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open", "closed"}));
}

TEST_F(WsPeerInterop, ServerCloses) {
    ASSERT_EQ(ws->sendUTF("cmd:close:4001"), SendResult::Sent);
    // The peer closes with 4001, yet this is an orderly end: "closed" comes with no "abnormal"
    // entry. The answer carries 1000 and does not echo the peer's code.
    ASSERT_TRUE(pump([&] { return observer->has("closed"); }));
    std::string line;
    ASSERT_TRUE(pump([&] { return peer.hasLine("CLOSE ", &line); }));
    EXPECT_EQ(line, "CLOSE 1000 ");  // our answer as the peer saw it
    okey::test::pumpFor(runtime, 100);
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open", "closed"}));
}

TEST_F(WsPeerInterop, AFrameAboveTheLimitDropsTheLinkAndThePeerReadsTheCloseEveryTime) {
    // 16 MiB announced: the client drops at the header, while megabytes are
    // still on their way. Closing at once would reset the connection, and a
    // reset peer may never read the close frame that went before.
    const std::string expected =
        "CLOSE 1009 Received frame size of 16777216exceeds maximum accepted frame size of 1048576";
    // The peer process lives through the whole loop and its lines add up, so the close lines are
    // counted afresh on each call.
    const auto closeLines = [&] {
        std::vector<std::string> found;
        for (const std::string& l : peer.lines())
            if (l.starts_with("CLOSE ")) found.push_back(l);
        return found;
    };
    for (std::size_t run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // A connection of its own for each run. The one SetUp opened stays open meanwhile and adds
        // no CLOSE line to the count.
        WebSocket big("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", "*");
        Observer seen(big);
        big.connect();
        ASSERT_TRUE(pump([&] { return !seen.events.empty(); }));
        ASSERT_EQ(seen.events, (std::vector<std::string>{"open"}));
        // Asks for one frame of 16777216 bytes, sixteen times the limit, so the announced length
        // alone is enough to drop the link.
        ASSERT_EQ(big.sendUTF("cmd:stream:1:16777216"), SendResult::Sent);
        ASSERT_TRUE(pump([&] { return seen.has("closed"); }));
        EXPECT_EQ(seen.events, (std::vector<std::string>{"open", "abnormal:Close reason: 1009", "closed"}));
        // Run 0 waits for one line and run 19 for twenty. A single close the peer failed to read
        // would stop the count and fail here.
        ASSERT_TRUE(pump([&] { return closeLines().size() == run + 1; }, 5000)) << "the peer saw no close";
        EXPECT_EQ(closeLines().back(), expected);
    }
    EXPECT_FALSE(peer.hasLine("ERROR ")) << "the peer's connection was reset";
}

// The ws peer on the manual clock: the bytes move for real, time only when told.
class WsPeerOnTheManualClock : public ::testing::Test {
protected:
    // Repeats the tool check because this fixture cannot derive from RealSocketTest, which brings
    // a real clock. The macros stand directly in SetUp here, so they end it without a further
    // check.
    void SetUp() override {
        const std::string why = NodePeer::missing("ws");
        if (!why.empty()) {
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(peer.start("ws-peer.js"));
    }
    bool pump(const std::function<bool()>& done) { return okey::test::pumpUntil(runtime, done, 10000); }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    NodePeer peer;
};

TEST_F(WsPeerOnTheManualClock, TheSocketGivesItsLargeBuffersBackOnceLargeMessagesStop) {
    using plat::PosixTcpSocket;
    // Borrowed from the factory below while the transport owns the socket. It may be used just as
    // long as this connection lasts.
    plat::TcpSocket* socket = nullptr;
    // The last argument replaces the default socket factory. It still makes a real socket and
    // merely notes its address on the way; 4000 is the handshake timeout in milliseconds.
    WebSocket ws("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", "*", {}, 4000, [&] {
        auto s = plat::TcpSocket::create(runtime);
        socket = s.get();
        return s;
    });
    Observer seen(ws);
    ws.connect();
    ASSERT_TRUE(pump([&] { return !seen.events.empty(); }));
    ASSERT_EQ(seen.events, (std::vector<std::string>{"open"}));
    ASSERT_NE(socket, nullptr);

    // Three frames of exactly the largest accepted size.
    ASSERT_EQ(ws.sendUTF("cmd:stream:3:1048576"), SendResult::Sent);
    ASSERT_TRUE(pump([&] { return seen.messages.size() == 3; }));
    EXPECT_EQ(seen.messages.back().binaryData.size(), 1048576u);
    // A server frame of this length has ten header bytes, 1048586 in total, so a buffer holding a
    // whole frame must be larger than the payload.
    const std::size_t peak = socket->bufferCapacity();
    EXPECT_GT(peak, 1048576u) << "a whole frame waits in the socket's buffer";

    // Kept while large messages may follow...
    runtime.advance(PosixTcpSocket::RELEASE_AFTER_MS - 10);
    EXPECT_EQ(socket->bufferCapacity(), peak);
    // ...and given back once they have stopped.
    runtime.advance(10);
    EXPECT_LE(socket->bufferCapacity(), PosixTcpSocket::KEEP_BUFFER_BYTES);

    // Small messages go on in small buffers.
    ASSERT_EQ(ws.sendUTF("small"), SendResult::Sent);
    ASSERT_TRUE(pump([&] { return seen.messages.size() == 4; }));
    EXPECT_EQ(seen.messages.back().utf8Data, "small");
    // A second full wait, to show that the small message did not bring the large buffer back.
    runtime.advance(PosixTcpSocket::RELEASE_AFTER_MS);
    EXPECT_LE(socket->bufferCapacity(), PosixTcpSocket::KEEP_BUFFER_BYTES);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"open"}));
}

// A raw peer that reads the opening request and answers with a script.
class ScriptedPeer : public RealSocketTest {
protected:
    using Reply = std::function<std::string(const std::string& accept)>;

    // Builds server, transport and observer in that order and then connects. A chunk of 0 sends
    // the reply in one piece; another value sends it in pieces of that many bytes. A test that
    // calls this twice runs TearDown in between.
    void connectTo(const Reply& reply, std::size_t chunk = 0, bool tls = false) {
        okey::test::LocalTcpServer::Options options;
        if (tls) options.tls = okey::test::TestCertificates::get().good;
        server = std::make_unique<okey::test::LocalTcpServer>(options);
        // The reply is captured by value, since the handler runs after this call has returned and
        // its argument may be gone.
        server->setOnAccept([reply, chunk](okey::test::TcpPeer& p) {
            const std::string request = p.takeUntil("\r\n\r\n");
            const std::string name = "Sec-WebSocket-Key: ";
            const auto at = request.find(name);
            if (at == std::string::npos) return;
            // Takes the text between the header name and the line end. With the name at 100 and
            // the line end at 143, 143 - 100 - 19 gives the 24 characters of the key.
            const std::string key = request.substr(at + name.size(), request.find("\r\n", at) - at - name.size());
            // The script receives the correct accept value, so a case can pass it on or spoil it.
            const std::string bytes = reply(HandshakeReader::acceptFor(key));
            if (chunk) p.sendInChunks(bytes, chunk, 1);
            else p.send(bytes);
        });
        ws = std::make_unique<WebSocket>(
            std::string(tls ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(server->port()) + "/t", "*");
        // Must be set before connect, so that the TLS handshake can check the server against the
        // test authority.
        if (tls) ws->tlsCaFile = okey::test::TestCertificates::get().caFile;
        observer = std::make_unique<Observer>(*ws);
        ws->connect();
    }
    // Ends with the blank line, so whatever a test appends is read as frames.
    static std::string goodReply(const std::string& accept) {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " + accept + "\r\n\r\n";
    }
    // The frames the client wrote after its request.
    std::vector<testing::RawFrame> clientFrames() {
        // Each connectTo makes a new server, so the first peer is the connection under test. It is
        // null until the server has accepted.
        okey::test::TcpPeer* p = server->peer(0);
        if (!p) return {};
        const std::string all = p->received();
        const auto end = all.find("\r\n\r\n");
        if (end == std::string::npos) return {};
        // The 4 skips the blank line that ends the request; the rest is client frames. An
        // unfinished request gives an empty list.
        return decodeClientFrames(bytesOf(all.substr(end + 4)));
    }
    // Also called inside test bodies, so it must bear being run twice; resetting an empty pointer
    // does nothing. The client side goes before the server it talks to.
    void TearDown() override {
        observer.reset();
        ws.reset();
        server.reset();
    }

    std::unique_ptr<okey::test::LocalTcpServer> server;
    std::unique_ptr<WebSocket> ws;
    std::unique_ptr<Observer> observer;
};

// Copies by range, so zero bytes inside a frame are kept.
std::string asText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(ScriptedPeer, BadFramesDropTheConnection) {
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        int code;
        std::string reason;
    };
    // The oversized case is a bare header announcing 1048577 bytes, one over the limit: the drop
    // may not wait for a payload. The value 7 sets the three reserved bits together.
    const std::vector<Case> cases = {
        {"masked", serverFrame(op::TEXT_FRAME, bytesOf("hi"), true, 0, true), 1002,
         "Received an illegal masked frame from the server."},
        {"reserved bits", serverFrame(op::TEXT_FRAME, bytesOf("hi"), true, 7), 1002,
         "Received frame with reserved bit set without a negotiated extension."},
        {"unknown opcode", serverFrame(0xC, bytesOf("hi")), 1002, "Unrecognized Opcode: 0xc"},
        {"oversized", testing::serverHeader(op::BINARY_FRAME, 1048577), 1009,
         "Received frame size of 1048577exceeds maximum accepted frame size of 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectTo([&c](const std::string& accept) { return goodReply(accept) + asText(c.frame); });
        ASSERT_TRUE(pump([&] { return observer->has("closed"); }));
        EXPECT_EQ(observer->events, (std::vector<std::string>{"open", "abnormal:Close reason: " + std::to_string(c.code),
                                                               "closed"}));
        // Waits for the client's end of the stream before reading its frames, so that the close
        // frame has arrived and nothing more can follow.
        ASSERT_TRUE(pump([&] { return server->peer(0) && server->peer(0)->clientClosed(); }));
        const auto frames = clientFrames();
        // The close is the one frame written; the bad frame gets no other answer.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(testing::closeCodeOf(frames[0]), c.code);
        EXPECT_EQ(testing::closeReasonOf(frames[0]), c.reason);
        TearDown();
    }
}

TEST_F(ScriptedPeer, BadRepliesFailTheHandshake) {
    struct Case {
        const char* name;
        Reply reply;
        std::string reason;
    };
    // Each reply breaks one thing. The wrong accept value loses its first character and gains an
    // "A", so its length stays right and its content does not. The endless reply has no blank line
    // and runs past the 10240 byte limit.
    const std::vector<Case> cases = {
        {"status 200", [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); },
         "An HTTP response code other than 101 was received.  Actual Response Code: 200 OK"},
        {"not http", [](const std::string&) { return std::string("SSH-2.0-OpenSomething\r\n\r\n"); },
         "Unable to find correctly-formed HTTP status line."},
        {"wrong accept",
         [](const std::string& accept) { return goodReply(accept.substr(1) + "A"); },
         "Unable to validate server response for Sec-Websocket-Accept header."},
        {"no connection header",
         [](const std::string& accept) {
             // The accept value is correct here, so the missing Connection header is the one
             // reason left to refuse.
             return "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nSec-WebSocket-Accept: " + accept + "\r\n\r\n";
         },
         "The server response did not include a valid Connection: upgrade header."},
        {"endless", [](const std::string&) { return std::string(20000, 'z'); },
         "Received more than 10240 bytes during handshake."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectTo(c.reply);
        ASSERT_TRUE(pump([&] { return observer->has("closed"); }));
        // "open" must be absent: a handshake that fails reports its reason and then the end.
        EXPECT_EQ(observer->events, (std::vector<std::string>{"fail:" + c.reason, "closed"}));
        ASSERT_TRUE(pump([&] { return server->peer(0) && server->peer(0)->clientClosed(); }));
        TearDown();
    }
}

TEST_F(ScriptedPeer, ReplyInOneBytePiecesAndAFrameInTheSamePacket) {
    // One byte at a time splits the status line, the headers and the line ends at each possible
    // place.
    connectTo([](const std::string& accept) { return goodReply(accept); }, 1);
    ASSERT_TRUE(pump([&] { return !observer->events.empty(); }));
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open"}));
    TearDown();

    // Reply and frame go out in one send. The bytes after the blank line must be kept for the
    // frame reader when the handshake ends.
    connectTo([](const std::string& accept) { return goodReply(accept) + asText(serverFrame(op::TEXT_FRAME, "first")); });
    ASSERT_TRUE(pump([&] { return !observer->messages.empty(); }));
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(observer->messages[0].utf8Data, "first");
}

TEST_F(ScriptedPeer, SecureConnectionWithTheTrustedTestAuthority) {
    connectTo([](const std::string& accept) { return goodReply(accept) + asText(serverFrame(op::TEXT_FRAME, "over tls")); },
              0, true);
    // Also stops on "closed", so a failed TLS handshake shows at once and does not use up the
    // deadline.
    ASSERT_TRUE(pump([&] { return !observer->messages.empty() || observer->has("closed"); }));
    EXPECT_EQ(observer->events, (std::vector<std::string>{"open"}));
    ASSERT_FALSE(observer->messages.empty());
    EXPECT_EQ(observer->messages[0].utf8Data, "over tls");
}

TEST_F(ScriptedPeer, RefusedConnectionReportsTheErrorThenClosed) {
    // A port that was just listening and is now closed refuses the connect.
    uint16_t port = 0;
    {
        okey::test::LocalTcpServer gone;
        // Leaving this block destroys the server, which frees the port before the connect below.
        port = gone.port();
    }
    ws = std::make_unique<WebSocket>("ws://127.0.0.1:" + std::to_string(port) + "/", "*");
    observer = std::make_unique<Observer>(*ws);
    ws->connect();
    ASSERT_TRUE(pump([&] { return observer->has("closed"); }));
    ASSERT_EQ(observer->events.size(), 2u);
    // Just the prefix is compared, since the rest describes the system's own error.
    EXPECT_TRUE(observer->events[0].starts_with("ioError:")) << observer->events[0];
}

// A peer that answers the handshake, shrinks its receive buffer, never reads
// again and pings as fast as it can: every pong the client owes piles up.
class FloodingPeer {
public:
    // If a step fails, the port stays 0 and no thread starts, which the test checks. The thread
    // comes last because it uses the listener set up above.
    FloodingPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The zeroed address asks for port 0, so the system picks a free one and getsockname reads
        // it back.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The flag and the shutdowns end a blocked accept, recv or send; then the thread is joined.
    // Closing waits until after the join, so that a descriptor number cannot be reused while the
    // thread still works with it.
    ~FloodingPeer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (conn_ >= 0) ::close(conn_);
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    // Counts whole batches, so it grows in steps of 256 and leaves out a batch that was cut short.
    std::size_t pingsSent() const { return pings_; }
    bool stopped() const { return done_; }

private:
    void run() {
        // An accepted socket takes its receive buffer size from the listener, so this is set ahead
        // of accept.
        const int small = 4096;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        conn_ = ::accept(listener_, nullptr, nullptr);
        if (conn_ < 0) return;
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            const ssize_t r = ::recv(conn_, buf, sizeof buf, 0);
            // Zero means the client closed and a negative value an error; either way there is no
            // request to answer.
            if (r <= 0) return;
            request.append(buf, static_cast<std::size_t>(r));
        }
        const std::string name = "Sec-WebSocket-Key: ";
        const auto at = request.find(name);
        const std::string key = request.substr(at + name.size(), request.find("\r\n", at) - at - name.size());
        std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: " + HandshakeReader::acceptFor(key) + "\r\n\r\n";
        if (!sendAll(reply)) return;
        // Pings of the largest control payload, in batches.
        const std::vector<uint8_t> ping = serverFrame(op::PING, std::vector<uint8_t>(125, 'p'));
        // A ping is 2 header bytes and 125 of payload, so a batch is 256 * 127 = 32512 bytes per
        // round.
        std::string batch;
        for (int i = 0; i < 256; ++i) batch.append(ping.begin(), ping.end());
        while (!stop_ && sendAll(batch)) pings_ += 256;
        // Reached when a send fails, which is how the peer learns that the client has gone, or
        // when the destructor asks it to stop.
        done_ = true;
    }
    bool sendAll(const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size() && !stop_) {
            // One call may take just part of the bytes, hence the offset. MSG_NOSIGNAL turns
            // writing to a closed connection into an error; the signal would otherwise end the
            // test process.
            const ssize_t w = ::send(conn_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (w <= 0) return false;
            off += static_cast<std::size_t>(w);
        }
        return off == bytes.size();
    }

    int listener_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    // Atomic because the test's thread and the peer's thread both use these three.
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<std::size_t> pings_{0};
};

TEST_F(RealSocketTest, APeerThatStopsReadingWhileItFloodsPingsIsGivenUp) {
    FloodingPeer peer;
    ASSERT_NE(peer.port(), 0);
    WebSocket ws("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", "*");
    Observer observer(ws);
    int warnings = 0;
    // The previous sink is kept and put back before the first assertion on the result: a failed
    // ASSERT returns, and this lambda refers to locals that would then be gone.
    auto previous = plat::Logger::setSink([&](plat::LogLevel level, const std::string& line) {
        if (level == plat::LogLevel::Warning && line.find("stopped reading") != std::string::npos) ++warnings;
    });
    std::size_t mostBuffered = 0;
    ws.connect();
    const bool closed = pump(
        [&] {
            // Sampled each time the loop checks its condition, which makes this the highest value
            // seen between steps.
            mostBuffered = std::max(mostBuffered, ws.bufferedAmount());
            return observer.has("closed");
        },
        60000);
    plat::Logger::setSink(previous);
    ASSERT_TRUE(closed) << "still open after " << peer.pingsSent() << " pings";
    ASSERT_EQ(observer.events.size(), 3u);
    EXPECT_EQ(observer.events[0], "open");
    EXPECT_EQ(observer.events[1], "ioError:the send buffer is full: the peer does not read");
    EXPECT_EQ(observer.events[2], "closed");
    EXPECT_LE(mostBuffered, WebSocket::MAX_BUFFERED_SEND);
    EXPECT_EQ(ws.bufferedAmount(), 0u) << "the buffer goes with the connection";
    EXPECT_EQ(warnings, 1);
    // The peer notices: its pings stop being taken.
    EXPECT_TRUE(pump([&] { return peer.stopped(); }, 10000));
}

}  // namespace
}  // namespace okey::transport
