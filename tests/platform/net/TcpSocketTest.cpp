/*
 * Runs a TcpSocket against a local server and checks the bytes it reads and writes and the exact
 * order of its events. Each test attaches a recorder or its own handlers before connecting, then
 * pumps the runtime until an awaited state is reached, since events arrive from the loop and not
 * inside the calls. Timeouts follow a manual clock, so a test moves time forward itself. A lost
 * connection ends in a close event, with an io event before it when it failed; closing the socket
 * from this side gives neither.
 */
#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include "SocketEvents.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "support/LocalTcpServer.h"
#include "support/Pump.h"

namespace plat {
namespace {

using okey::test::LocalTcpServer;
using okey::test::pumpFor;
using okey::test::pumpUntil;
using okey::test::TcpPeer;
using testing::SocketEvents;
using Strings = std::vector<std::string>;

// The clock comes before the runtime because members are built in order and the runtime is
// constructed from it. Sockets are locals of the tests, so they are gone before the fixture's
// members are destroyed.
class TcpSocketTest : public ::testing::Test {
protected:
    // Connects to the server and waits for both ends.
    TcpPeer* open(TcpSocket& s, SocketEvents& ev, const std::string& host = "127.0.0.1") {
        // The server may accept a little after the client sees its connect.
        const std::size_t index = server.connectionCount();
        // The index was taken before this call, so it names the connection about to be made. In a
        // test that connects repeatedly, the third round asks for peer 2 and not for an earlier
        // one.
        s.connect(host, server.port(), {});
        if (!pumpUntil(runtime, [&] { return ev.has("connect") || ev.has("close"); })) return nullptr;
        return server.waitForPeer(index);
    }

    ManualClock clock;
    Runtime runtime{clock};
    LocalTcpServer server;
};

// A byte stream of all the value kinds, with the values it encodes.
std::string pattern() {
    // Seventeen bytes in all, with each number's high byte first. The values with the top bit set
    // would come out negative if a read treated them as signed.
    const unsigned char bytes[] = {
        0x7f,                    // byte
        0x12, 0x34,              // short
        0xfe, 0xdc, 0xba, 0x98,  // int
        0xff, 0xff,              // short, all ones
        0x00, 0x00, 0x00, 0x01,  // int
        't',  'a',  'i',  'l',   // bytes
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(TcpSocketTest, ReadsValuesFromDataArrivingInAnyChunks) {
    // Sizes 1 to 5 cut through the middle of values, while 17 delivers the whole pattern at once.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 17u}) {
        SCOPED_TRACE(chunk);
        auto s = TcpSocket::create(runtime);
        SocketEvents ev(*s);
        TcpPeer* peer = open(*s, ev);
        ASSERT_TRUE(peer);
        EXPECT_TRUE(s->connected());
        const std::string data = pattern();
        // One chunk at a time, each waited for, so they really arrive apart.
        std::size_t dataEvents = 0;
        for (std::size_t i = 0; i < data.size(); i += chunk) {
            peer->send(data.substr(i, chunk));
            const std::size_t want = std::min(data.size(), i + chunk);
            // Nothing is read until all chunks are in, so the count only grows: for chunks of 5 it
            // goes 5, 10, 15, 17. Waiting for each total keeps two chunks from merging into one
            // data event.
            ASSERT_TRUE(pumpUntil(runtime, [&] { return s->bytesAvailable() == want; }));
            ++dataEvents;
        }
        // One event for each chunk, so chunks of 5 give four.
        EXPECT_EQ(std::count(ev.log.begin(), ev.log.end(), "data"), static_cast<long>(dataEvents));
        EXPECT_EQ(s->readByte(), 0x7f);
        EXPECT_EQ(s->readUnsignedShort(), 0x1234);
        EXPECT_EQ(s->readUnsignedInt(), 0xfedcba98u);
        EXPECT_EQ(s->readUnsignedShort(), 0xffff);
        EXPECT_EQ(s->readUnsignedInt(), 1u);
        EXPECT_EQ(s->readBytes(4), (std::vector<uint8_t>{'t', 'a', 'i', 'l'}));
        EXPECT_EQ(s->bytesAvailable(), 0u);
        peer->close();
        ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    }
}

TEST_F(TcpSocketTest, UnreadBytesWaitForTheNextDataEventAndShortReadsThrow) {
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    TcpPeer* peer = open(*s, ev);
    ASSERT_TRUE(peer);
    peer->send("\x01\x02\x03");
    ASSERT_TRUE(pumpUntil(runtime, [&] { return s->bytesAvailable() == 3; }));
    // Three bytes are waiting and an int needs four. The short then takes 01 02 and leaves 03,
    // which joins the next three bytes to make 0x03040506.
    EXPECT_THROW(s->readUnsignedInt(), std::out_of_range);
    EXPECT_EQ(s->bytesAvailable(), 3u);  // a failed read takes nothing
    EXPECT_EQ(s->readUnsignedShort(), 0x0102);
    peer->send("\x04\x05\x06");
    ASSERT_TRUE(pumpUntil(runtime, [&] { return s->bytesAvailable() == 4; }));
    EXPECT_EQ(s->readUnsignedInt(), 0x03040506u);
    EXPECT_THROW(s->readByte(), std::out_of_range);
    EXPECT_THROW(s->readBytes(1), std::out_of_range);
    // Asking for no bytes succeeds even with an empty buffer, where asking for one throws.
    EXPECT_TRUE(s->readBytes(0).empty());
}

TEST_F(TcpSocketTest, WritesReachThePeerOnlyWhenFlushed) {
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    TcpPeer* peer = open(*s, ev);
    ASSERT_TRUE(peer);
    s->writeText("GET / HTTP/1.1\r\n");
    // Gives unflushed text time to leak out before checking that the peer has received nothing.
    pumpFor(runtime, 30);
    EXPECT_EQ(peer->received(), "");
    s->writeBytes(std::vector<uint8_t>{'\r', '\n'});
    s->flush();
    EXPECT_TRUE(peer->waitForText("\r\n\r\n"));
    EXPECT_EQ(peer->received(), "GET / HTTP/1.1\r\n\r\n");

    // A large write goes out in pieces as the peer takes it.
    const std::string big(3 * 1024 * 1024, 'x');
    s->writeText(big);
    s->flush();
    // The 18 is the request already received: 14 characters and two line ends of 2 bytes each. The
    // peer's record is never cleared, so the total is 3145728 + 18.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return peer->received().size() == big.size() + 18; }, 10000));
}

TEST_F(TcpSocketTest, PeerCloseDeliversRemainingDataThenClose) {
    // Set before connecting, so the data and the close may both be waiting by the time the client
    // first looks. The socket must still report connect, then data, then close.
    server.setOnAccept([](TcpPeer& p) {
        p.send("bye");
        p.close();
    });
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    s->connect("127.0.0.1", server.port(), {});
    ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    EXPECT_EQ(ev.outline(), (Strings{"connect", "close"}));
    EXPECT_EQ(ev.log.at(ev.log.size() - 2), "data");
    EXPECT_FALSE(s->connected());
    // What arrived stays readable after the close.
    EXPECT_EQ(s->readBytes(3), (std::vector<uint8_t>{'b', 'y', 'e'}));
    // Close is final: further pumping, even after the leftover bytes were read, must add no event.
    const auto before = ev.log.size();
    pumpFor(runtime, 30);
    EXPECT_EQ(ev.log.size(), before);
}

TEST_F(TcpSocketTest, PeerResetIsAnIoErrorThenClose) {
    server.setOnAccept([](TcpPeer& p) {
        // Holding the reset back until the client writes lets open() see the connect first.
        // Otherwise the reset could overtake it and change the expected log.
        p.takeUntil("go");
        p.reset();
    });
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    ASSERT_TRUE(open(*s, ev));
    s->writeText("go");
    s->flush();
    ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    EXPECT_EQ(ev.outline(), (Strings{"connect", "io", "close"}));
    EXPECT_FALSE(ev.lastError.empty());
}

TEST_F(TcpSocketTest, OwnCloseSendsNoEventsAndThePeerSeesIt) {
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    TcpPeer* peer = open(*s, ev);
    ASSERT_TRUE(peer);
    // These bytes may reach the client around the time it closes. Either way no data event may
    // follow, and text written after the close must not reach the peer.
    peer->send("late");
    s->close();
    EXPECT_FALSE(s->connected());
    s->writeText("ignored");
    s->flush();
    pumpFor(runtime, 30);
    EXPECT_EQ(ev.log, (Strings{"connect"}));
    EXPECT_TRUE(pumpUntil(runtime, [&] { return peer->clientClosed(); }));
    EXPECT_EQ(peer->received(), "");
}

TEST_F(TcpSocketTest, RefusedConnectIsReportedOnTheLoop) {
    uint16_t port;
    {
        // The server lives only in this block, which yields a port that was just in use and has no
        // listener once the block ends.
        LocalTcpServer gone;
        port = gone.port();
    }
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    s->connect("127.0.0.1", port, {});
    EXPECT_TRUE(ev.log.empty()) << "an event inside connect()";
    ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    EXPECT_EQ(ev.log, (Strings{"io", "close"}));
    EXPECT_FALSE(s->connected());
}

TEST_F(TcpSocketTest, ConnectTimeOutOnTheRuntimeClock) {
    LocalTcpServer silent({.acceptConnections = false, .backlog = 0, .tls = std::nullopt});
    // With the queue full and nobody accepting, the connect stays pending, so that only the
    // timeout can end it.
    ASSERT_TRUE(silent.saturateBacklog());
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    TcpConnectOptions options;
    options.timeoutMs = 3000;
    s->connect("127.0.0.1", silent.port(), options);
    pumpFor(runtime, 50);
    // Pumping does not use up the timeout: 2999 leaves the log empty and one more makes 3000,
    // which fires it. The later advance checks that it fires only once.
    runtime.advance(2999);
    EXPECT_TRUE(ev.log.empty());
    runtime.advance(1);
    EXPECT_EQ(ev.log, (Strings{"io", "close"}));
    EXPECT_EQ(ev.lastError, "connect time-out");
    runtime.advance(10000);
    EXPECT_EQ(ev.log.size(), 2u);
}

TEST_F(TcpSocketTest, HostNamesAreResolved) {
    // "localhost" may give ::1 first, where nothing listens: the next address is tried.
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    ASSERT_TRUE(open(*s, ev, "localhost"));
    // The exact log also shows that a failed try at one address is not reported as long as another
    // succeeds.
    EXPECT_EQ(ev.log, (Strings{"connect"}));
}

TEST_F(TcpSocketTest, ReleasingTheSocketFromItsOwnHandlerIsSafe) {
    server.setOnAccept([](TcpPeer& p) {
        p.send("x");
        p.close();
    });
    auto s = TcpSocket::create(runtime);
    int events = 0;
    plat::ConnectionBag bag;
    bag.add(s->onConnect.add([&] { ++events; }));
    bag.add(s->onData.add([&] {
        ++events;
        // Drops the test's pointer while the socket is still calling this handler. The server has
        // closed too, so a close would be due next, but the count must stop at 2: connect and
        // data.
        s.reset();
    }));
    bag.add(s->onClose.add([&] { ++events; }));
    s->connect("127.0.0.1", server.port(), {});
    ASSERT_TRUE(pumpUntil(runtime, [&] { return s == nullptr; }));
    pumpFor(runtime, 30);
    EXPECT_EQ(events, 2);
}

}  // namespace
}  // namespace plat
