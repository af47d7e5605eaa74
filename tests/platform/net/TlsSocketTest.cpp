#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include "SocketEvents.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/net/TcpSocket.h"
#include "support/LocalTcpServer.h"
#include "support/Pump.h"
#include "support/TestCertificates.h"

namespace plat {
namespace {

using okey::test::LocalTcpServer;
using okey::test::pumpFor;
using okey::test::pumpUntil;
using okey::test::TcpPeer;
using okey::test::TestCertificates;
using okey::test::TlsServerConfig;
using testing::SocketEvents;
using Strings = std::vector<std::string>;

class TlsSocketTest : public ::testing::Test {
protected:
    // Keeps the name to check apart from the address dialled, so a test can ask for a mismatch
    // without needing any name resolution.
    static TcpConnectOptions tls(const std::string& name, const std::string& caFile) {
        TcpConnectOptions o;
        o.tls = true;
        o.tlsHostName = name;
        o.caFile = caFile;
        return o;
    }
    static LocalTcpServer::Options serving(const TlsServerConfig& c) {
        return {.acceptConnections = true, .backlog = 16, .tls = c};
    }

    // A reference to a set obtained from a static getter, so a test that needs a variation copies
    // a configuration and changes the copy.
    const TestCertificates& certs = TestCertificates::get();
    ManualClock clock;
    Runtime runtime{clock};
};

TEST_F(TlsSocketTest, TrustedServerWithMatchingNameCarriesDataBothWays) {
    LocalTcpServer server(serving(certs.good));
    server.setOnAccept([](TcpPeer& p) {
        // Waiting for the whole line means that the server closes only after the client's text has
        // crossed the encrypted link, which proves both directions.
        const std::string line = p.takeUntil("\n");
        p.sendInChunks("echo:" + line, 3);
        p.close();
    });
    // By name (SNI and a DNS entry), and by address (an IP entry).
    for (const char* name : {"localhost", ""}) {
        SCOPED_TRACE(name);
        auto s = TcpSocket::create(runtime);
        SocketEvents ev(*s);
        s->connect("127.0.0.1", server.port(), tls(name, certs.caFile));
        // Also stops on close, so a failed handshake shows up at once in the next check, along
        // with its error text.
        ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("connect") || ev.has("close"); }));
        ASSERT_EQ(ev.log, (Strings{"connect"})) << ev.lastError;
        EXPECT_TRUE(s->connected());
        s->writeText("hello\n");
        s->flush();
        ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
        EXPECT_EQ(ev.outline(), (Strings{"connect", "close"}));
        // The reply may come in several data events, so it is read in one go after the close. The
        // outline leaves those events out because their number is not fixed.
        const auto bytes = s->readBytes(s->bytesAvailable());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "echo:hello\n");
    }
}

TEST_F(TlsSocketTest, EveryVerificationFailureIsASecurityErrorThenClose) {
    // A copy of the good configuration, so the protocol limit is the one thing wrong with this
    // server.
    TlsServerConfig outdated = certs.good;
    outdated.maxProtocolVersion = TLS1_1_VERSION;
    struct Case {
        const char* name;
        TlsServerConfig server;
        std::string checkedName;
        std::string caFile;
    };
    const Case cases[] = {
        {"wrong host name", certs.wrongName, "localhost", certs.caFile},
        {"name not in a good certificate", certs.good, "other.invalid", certs.caFile},
        {"untrusted chain", certs.untrusted, "localhost", certs.caFile},
        {"test authority unknown to the system store", certs.good, "localhost", ""},
        {"expired", certs.expired, "localhost", certs.caFile},
        {"protocol older than TLS 1.2", outdated, "localhost", certs.caFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalTcpServer server(serving(c.server));
        // The server tries to send as soon as it accepts. The exact log without a data event and
        // the zero byte count show that none of it gets past a failed check.
        server.setOnAccept([](TcpPeer& p) { p.send("must not be read"); });
        auto s = TcpSocket::create(runtime);
        SocketEvents ev(*s);
        s->connect("127.0.0.1", server.port(), tls(c.checkedName, c.caFile));
        ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
        EXPECT_EQ(ev.log, (Strings{"security", "close"})) << ev.lastError;
        EXPECT_FALSE(s->connected());
        EXPECT_EQ(s->bytesAvailable(), 0u);
    }
}

TEST_F(TlsSocketTest, UnreadableCaFileIsASecurityError) {
    LocalTcpServer server(serving(certs.good));
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    // The server and the name are both good, so the missing file alone must stop the connection.
    // It must not fall back to other authorities.
    s->connect("127.0.0.1", server.port(), tls("localhost", certs.dir + "/no-such-file.pem"));
    ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    EXPECT_EQ(ev.log, (Strings{"security", "close"}));
}

TEST_F(TlsSocketTest, ServerThatNeverAnswersTheHandshakeTimesOut) {
    LocalTcpServer plain;  // takes the client's hello and says nothing
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    auto o = tls("localhost", certs.caFile);
    o.timeoutMs = 4000;
    s->connect("127.0.0.1", plain.port(), o);
    ASSERT_TRUE(pumpUntil(runtime, [&] { return plain.connectionCount() == 1; }));
    TcpPeer* peer = plain.peer(0);
    // Once the server holds some of the client's bytes, the TCP connection is up and the handshake
    // has begun. The time-out that follows therefore shows that the limit covers the handshake as
    // well: nothing at 3999, io and close at 4000.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return !peer->received().empty(); }));
    runtime.advance(3999);
    EXPECT_TRUE(ev.log.empty());
    runtime.advance(1);
    EXPECT_EQ(ev.log, (Strings{"io", "close"}));
    EXPECT_EQ(ev.lastError, "connect time-out");
}

TEST_F(TlsSocketTest, ServerClosingDuringTheHandshakeIsASecurityError) {
    LocalTcpServer plain;
    plain.setOnAccept([](TcpPeer& p) {
        // Taking a byte first makes sure the client has started its handshake. The same close on
        // an established connection would give a plain close event, but here it counts as a failed
        // check.
        p.take(1);
        p.close();
    });
    auto s = TcpSocket::create(runtime);
    SocketEvents ev(*s);
    s->connect("127.0.0.1", plain.port(), tls("localhost", certs.caFile));
    ASSERT_TRUE(pumpUntil(runtime, [&] { return ev.has("close"); }));
    EXPECT_EQ(ev.log, (Strings{"security", "close"}));
}

}  // namespace
}  // namespace plat
