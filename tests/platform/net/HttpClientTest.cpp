/*
 * Runs the HTTP client against servers on the local machine and checks both ends: what the server
 * received and what the caller's handler was told. Most tests send a request, pump the runtime
 * until an outcome arrives and then compare; the time-out tests instead step a manual clock to
 * just before and then onto the limit. Since a request lives only as long as its handle unless
 * detached, the tests hold on to the handle while they wait. The last two tests use a real clock
 * and a sleeping loop, and count frames to show that network activity, not the frame rate, woke
 * it.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/net/TcpSocket.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTcpServer.h"
#include "support/Pump.h"
#include "support/TestCertificates.h"
#include "support/WakingPipe.h"

namespace plat {
namespace {

using okey::test::Fields;
using okey::test::HttpReply;
using okey::test::LocalHttpServer;
using okey::test::LocalTcpServer;
using okey::test::pumpFor;
using okey::test::pumpUntil;
using okey::test::RecordedRequest;
using okey::test::TestCertificates;

// Real sockets, but time only moves when a test advances the manual clock.
class HttpClientTest : public ::testing::Test {
protected:
    // The limits set here are the ones the time-out tests count against: 2000 ms to connect and
    // 5000 ms in total. An empty plainOrigin leaves the list of allowed plain http origins as it
    // is by default.
    std::unique_ptr<HttpClient> makeClient(const std::string& plainOrigin, std::string caFile = "") {
        HttpSettings s;
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 5000;
        if (!plainOrigin.empty()) s.plainHttpOrigins = {plainOrigin + "/"};
        s.caFile = std::move(caFile);
        return HttpClient::create(runtime, s);
    }

    // Sends and pumps until the outcome; nullopt when none came.
    std::optional<HttpResponse> fetch(HttpClient& client, HttpRequest req) {
        std::optional<HttpResponse> out;
        // The handle has to stay in scope while pumping, because releasing it cancels the request.
        // It is declared after out, so it is also gone before the variable its handler writes to.
        auto handle = client.send(std::move(req), [&](const HttpResponse& r) { out = r; });
        pumpUntil(runtime, [&] { return out.has_value(); });
        return out;
    }

    ManualClock clock;
    Runtime runtime{clock};
};

TEST_F(HttpClientTest, MethodsAndVariablesAsTheServerSeesThem) {
    // The reply echoes the method, so the body check also proves that the caller got the answer to
    // this very request.
    LocalHttpServer server([](const RecordedRequest& r) { return HttpReply::json(200, "{\"m\":\"" + r.method + "\"}"); });
    auto client = makeClient(server.origin());
    // The values cover what form encoding can get wrong: letters outside ASCII, the separators &
    // and =, a literal plus sign and an empty value, which must still arrive under its name.
    const std::vector<std::pair<std::string, std::string>> vars = {
        {"name", "Ayşe Öztürk"}, {"token", "a&b=c+d"}, {"empty", ""}};
    struct Case {
        HttpMethod method;
        const char* name;
    };
    for (auto c : {Case{HttpMethod::Get, "GET"}, Case{HttpMethod::Post, "POST"}, Case{HttpMethod::Put, "PUT"}}) {
        SCOPED_TRACE(c.name);
        HttpRequest req;
        req.method = c.method;
        // The path is already escaped and the address has a query of its own. The %20 must arrive
        // as it is, not escaped again to %2520, and lang=tr must survive with every method.
        req.url = server.url("/api/users/a%20b?lang=tr");
        req.variables = vars;
        req.accept = "application/json";
        // A header that would smuggle another one in is dropped, not sent.
        req.headers = {{"X-Client", "okey"}, {"X-Evil", "a\r\nX-Injected: 1"}, {"", "x"}};
        auto r = fetch(*client, req);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->networkError) << r->error;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, std::string("{\"m\":\"") + c.name + "\"}");

        auto seen = server.lastRequest();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->method, c.name);
        EXPECT_EQ(seen->path, "/api/users/a%20b");
        EXPECT_EQ(seen->header("Accept"), "application/json");
        EXPECT_EQ(seen->header("X-Client"), "okey");
        EXPECT_FALSE(seen->hasHeader("X-Evil"));
        EXPECT_FALSE(seen->hasHeader("X-Injected"));
        Fields expected = {{"lang", "tr"}};
        // GET appends the variables to the query after the address's own field, so the order
        // matters in the comparison. POST and PUT leave the query alone and carry the variables in
        // the body.
        if (c.method == HttpMethod::Get) {
            expected.insert(expected.end(), vars.begin(), vars.end());
            EXPECT_EQ(seen->queryFields(), expected);
            EXPECT_EQ(seen->body, "");
        } else {
            EXPECT_EQ(seen->queryFields(), expected);
            EXPECT_EQ(seen->formFields(), Fields(vars.begin(), vars.end()));
            EXPECT_EQ(seen->header("Content-Type"), "application/x-www-form-urlencoded");
            // Encoded as a form: nothing left for the server to misread.
            EXPECT_EQ(seen->body, "name=Ay%C5%9Fe%20%C3%96zt%C3%BCrk&token=a%26b%3Dc%2Bd&empty=");
        }
    }
}

TEST_F(HttpClientTest, StatusAndBodyOfErrorRepliesReachTheCaller) {
    LocalHttpServer server([](const RecordedRequest& r) {
        if (r.path == "/missing") return HttpReply::text(404, "no such user");
        if (r.path == "/broken") return HttpReply::text(500, "oops");
        return HttpReply::closeConnection();
    });
    auto client = makeClient(server.origin());
    struct Case {
        const char* path;
        int status;
        bool networkError;
        const char* body;
    };
    // An error status is still a reply, so 404 and 500 come with their body and no network error.
    // Only the connection closed without an answer gives status 0 and an error text.
    for (auto c : {Case{"/missing", 404, false, "no such user"}, Case{"/broken", 500, false, "oops"},
                   Case{"/dropped", 0, true, ""}}) {
        SCOPED_TRACE(c.path);
        HttpRequest req;
        req.url = server.url(c.path);
        auto r = fetch(*client, req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->networkError, c.networkError);
        EXPECT_EQ(r->body, c.body);
        if (c.networkError) {
            EXPECT_FALSE(r->error.empty());
        }
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkFailure) {
    // The server lives just long enough to lend its port number. Once the block has destroyed it
    // nobody listens there, so the connection is refused.
    uint16_t port;
    {
        LocalHttpServer gone;
        port = gone.port();
    }
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    auto client = makeClient(origin);
    HttpRequest req;
    req.url = origin + "/x";
    auto r = fetch(*client, req);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->networkError);
    EXPECT_EQ(r->status, 0);
}

TEST_F(HttpClientTest, RefusedAddressesNeverLeaveTheClientAndAnswerLater) {
    LocalHttpServer server;
    auto client = makeClient(server.origin());
    // The neighbouring port differs from the allowed origin in nothing else. At 65535 it wraps to
    // 1, as 65536 is not a port.
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(server.port() == 65535 ? 1 : server.port() + 1);
    // The localhost address leads to the running server's own port, so the request count at the
    // end would show it if it were sent.
    for (std::string url : {otherPort + "/x", std::string("http://localhost:") + std::to_string(server.port()) + "/x",
                            std::string("ftp://127.0.0.1/x"), std::string("not a url"), std::string("")}) {
        SCOPED_TRACE(url);
        std::optional<HttpResponse> out;
        HttpRequest req;
        req.url = url;
        auto handle = client->send(req, [&](const HttpResponse& r) { out = r; });
        // The outcome must wait for a later frame even when it is known at once, so that the
        // caller has its handle before the handler runs.
        EXPECT_FALSE(out) << "answered inside send";
        runtime.runFrame();
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->networkError);
        EXPECT_FALSE(handle.pending());
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, TotalTimeOutEndsARequestTheServerNeverAnswers) {
    LocalHttpServer server([](const RecordedRequest&) { return HttpReply::never(); });
    auto client = makeClient(server.origin());
    std::optional<HttpResponse> out;
    HttpRequest req;
    req.url = server.url("/slow");
    auto handle = client->send(req, [&](const HttpResponse& r) { out = r; });
    // Waiting until the server has the request puts the connect phase behind it, so only the total
    // limit is left to end it.
    ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() == 1; }));
    // Stops 1 ms short of the total limit: with the clock at 0 this advances 4999 ms, and the
    // single millisecond below reaches 5000.
    runtime.advance(5000 - clock.nowMs() - 1);
    EXPECT_FALSE(out);
    runtime.advance(1);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->networkError);
    EXPECT_NE(out->error.find("time-out"), std::string::npos);
    // The connection is given up, not left hanging.
    EXPECT_TRUE(pumpUntil(runtime, [&] { return server.clientDisconnects() == 1; }));
}

TEST_F(HttpClientTest, ConnectTimeOutWhenTheServerCannotBeReached) {
    LocalTcpServer silent({.acceptConnections = false, .backlog = 0, .tls = std::nullopt});
    // With the backlog full and nobody accepting, a further connection attempt hangs instead of
    // being refused, which is what a connect time-out needs.
    ASSERT_TRUE(silent.saturateBacklog());
    const std::string origin = "http://127.0.0.1:" + std::to_string(silent.port());
    auto client = makeClient(origin);
    std::optional<HttpResponse> out;
    HttpRequest req;
    req.url = origin + "/";
    auto handle = client->send(req, [&](const HttpResponse& r) { out = r; });
    // Gives the attempt real time to start without moving the manual clock. The steps below then
    // add up to exactly 2000 ms, the connect limit, far from the total of 5000.
    pumpFor(runtime, 50);
    runtime.advance(1999);
    EXPECT_FALSE(out);
    runtime.advance(1);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->networkError);
    EXPECT_EQ(out->error, "connect time-out");
}

TEST_F(HttpClientTest, CancelledOrReleasedRequestsCallNothing) {
    LocalHttpServer server([](const RecordedRequest&) { return HttpReply::never(); });
    auto client = makeClient(server.origin());
    int calls = 0;
    HttpRequest req;
    req.url = server.url("/held");
    auto cancelled = client->send(req, [&](const HttpResponse&) { ++calls; });
    {
        auto released = client->send(req, [&](const HttpResponse&) { ++calls; });
        // Both requests must have reached the server before the block ends and releases the second
        // handle; otherwise there would be no two connections to see dropped.
        ASSERT_TRUE(pumpUntil(runtime, [&] { return server.requestCount() == 2; }));
    }
    EXPECT_TRUE(cancelled.pending());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.pending());
    // Both connections are dropped, and no time-out reports them later.
    EXPECT_TRUE(pumpUntil(runtime, [&] { return server.clientDisconnects() == 2; }));
    // Goes past both the connect and the total limit, so a timer left behind by either request
    // would show up as a call.
    runtime.advance(10000);
    EXPECT_EQ(calls, 0);

    // A detached request runs to its end.
    server.setHandler([](const RecordedRequest&) {
        auto r = HttpReply::text(200, "done");
        r.delayMs = 20;
        return r;
    });
    std::optional<HttpResponse> out;
    // Without detach the temporary handle would be destroyed at the end of this statement and take
    // the request with it. The server's 20 ms delay puts the reply after that point.
    client->send(req, [&](const HttpResponse& r) { out = r; }).detach();
    ASSERT_TRUE(pumpUntil(runtime, [&] { return out.has_value(); }));
    EXPECT_EQ(out->body, "done");
}

TEST_F(HttpClientTest, ReleasingTheClientFromAHandlerOrWithRequestsPendingIsSafe) {
    LocalHttpServer server([](const RecordedRequest& r) {
        return r.path == "/hold" ? HttpReply::never() : HttpReply::text(200, "ok");
    });
    auto client = makeClient(server.origin());
    int calls = 0;
    HttpRequest a, b;
    a.url = server.url("/a");
    b.url = server.url("/hold");
    // Destroys the client from inside its own callback while the other request is still held by
    // the server. Both handles outlive the client, so their destructors must cope with that too.
    auto ha = client->send(a, [&](const HttpResponse&) {
        ++calls;
        client.reset();
    });
    auto hb = client->send(b, [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(pumpUntil(runtime, [&] { return client == nullptr; }));
    // Passes the limits of the request that was still pending: it went with the client and must
    // not report a time-out, so the count stays at 1.
    runtime.advance(10000);
    EXPECT_EQ(calls, 1);
}

// Two replies read in the same poll: a handler that throws must not cost the
// other request its reply (it would be left to end as a time-out).
TEST_F(HttpClientTest, AThrowingHandlerDoesNotSwallowAnotherReply) {
    std::mutex m;  // before the server: its threads use them until it is gone
    std::condition_variable cv;
    bool gate = false;
    int answered = 0;
    LocalTcpServer raw;
    // Each connection reads its request and then holds the reply until the gate opens, so that the
    // test decides when both are sent. The wait is bounded, so a failed test cannot leave these
    // threads stuck.
    raw.setOnAccept([&](okey::test::TcpPeer& peer) {
        if (peer.takeUntil("\r\n\r\n").empty()) return;
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return gate; })) return;
        // The lock is not held while sending, so one connection does not keep the other waiting.
        // The count goes up only after send has returned.
        lock.unlock();
        peer.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        lock.lock();
        ++answered;
        cv.notify_all();
    });
    const std::string origin = "http://127.0.0.1:" + std::to_string(raw.port());
    auto client = makeClient(origin);
    std::vector<std::string> reports;
    // The handlers throw on purpose; the runtime passes what they throw to this function, where
    // one report per handler is expected.
    runtime.setUncaughtErrorHandler([&](const UncaughtError& e) { reports.push_back(e.message); });

    int delivered = 0;
    HttpRequest req;
    req.url = origin + "/x";
    auto throwing = [&](const HttpResponse& r) {
        ++delivered;
        EXPECT_EQ(r.body, "ok");
        throw std::runtime_error("handler failed");
    };
    auto a = client->send(req, throwing);
    auto b = client->send(req, throwing);
    // The peer pointer is null until that connection exists, and the blank line marks the end of
    // the request's headers.
    auto requested = [&](std::size_t i) {
        auto* p = raw.peer(i);
        return p && p->received().find("\r\n\r\n") != std::string::npos;
    };
    ASSERT_TRUE(pumpUntil(runtime, [&] { return requested(0) && requested(1); }));
    {
        // Both replies are on the wire before the client looks again.
        std::unique_lock lock(m);
        gate = true;
        cv.notify_all();
        // The runtime is not pumped during this wait, so the client cannot pick up the first reply
        // before the second has been sent.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return answered == 2; }));
    }
    EXPECT_TRUE(pumpUntil(runtime, [&] { return delivered == 2; }, 2000));
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HttpClientTest, HttpsIsVerified) {
    const auto& certs = TestCertificates::get();
    struct Case {
        const char* name;
        const okey::test::TlsServerConfig* server;
        // When false, the client gets no CA file, and the same good certificate that passes in the
        // first case must be refused.
        bool trustTestAuthority;
        bool ok;
    };
    const Case cases[] = {
        {"trusted", &certs.good, true, true},
        {"system store only", &certs.good, false, false},
        {"wrong host name", &certs.wrongName, true, false},
        {"untrusted chain", &certs.untrusted, true, false},
        {"expired", &certs.expired, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([](const RecordedRequest&) { return HttpReply::text(200, "secret"); }, *c.server);
        // Plain http is allowed somewhere else; that must not loosen https.
        auto client = makeClient("http://127.0.0.1:1", c.trustTestAuthority ? certs.caFile : "");
        HttpRequest req;
        // The certificate is checked against the name in the address, so this must be localhost
        // for the good one to match.
        req.url = "https://localhost:" + std::to_string(server.port()) + "/";
        auto r = fetch(*client, req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->networkError, !c.ok) << r->error;
        EXPECT_EQ(r->body, c.ok ? "secret" : "");
        // A refused certificate has to stop the exchange before the request is sent, not merely
        // hide the reply: the server must have counted none.
        EXPECT_EQ(server.requestCount(), c.ok ? 1u : 0u);
    }
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

// The real loop sleeps between frames: replies and socket data must still
// wake it at once, without frames at the frame rate meanwhile.
class SleepingLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames_ = runtime.onPhase(Phase::Frame, [this](int64_t) { ++frames; });
        runtime.runFrame();  // the first frame, so the loop has nothing left to do
        // The count starts after the settling frame, so it holds only frames run during the test
        // itself.
        frames = 0;
    }
    RealClock clock;
    Runtime runtime{clock};
    int frames = 0;

private:
    // Declared last, so it disconnects before the counter its callback writes to and the runtime
    // it listens on are destroyed.
    ScopedConnection frames_;
};

TEST_F(SleepingLoopTest, AReplyWakesTheLoop) {
    // The server takes its time: the loop must sleep through it.
    LocalHttpServer server([](const RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return HttpReply::json(200, "{}");
    });
    HttpSettings s;
    s.plainHttpOrigins = {server.origin() + "/"};
    auto client = HttpClient::create(runtime, s);
    std::optional<int> status;
    // Quitting from the handler is what ends the run, so a loop that sleeps through the reply
    // makes the check on runUntilQuit fail.
    auto handle = client->send({HttpMethod::Get, server.url("/slow")}, [&](const HttpResponse& r) {
        status = r.status;
        runtime.quit();
    });
    EXPECT_TRUE(okey::test::runUntilQuit(runtime));
    EXPECT_EQ(status, 200);
    EXPECT_LT(frames, 12) << "a loop at the frame rate runs about 25 frames in this time";
}

TEST_F(SleepingLoopTest, SocketDataWakesTheLoop) {
    LocalTcpServer server;
    server.setOnAccept([](okey::test::TcpPeer& p) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        p.send("late hello");
    });
    auto socket = TcpSocket::create(runtime);
    std::string got;
    ScopedConnection data = socket->onData.add([&] {
        auto bytes = socket->readBytes(socket->bytesAvailable());
        got.append(bytes.begin(), bytes.end());
        // TCP may deliver the text in pieces, so they are gathered until all 10 characters of
        // "late hello" are there.
        if (got.size() >= 10) runtime.quit();
    });
    socket->connect("127.0.0.1", server.port(), {});
    EXPECT_TRUE(okey::test::runUntilQuit(runtime));
    EXPECT_EQ(got, "late hello");
    // The server is silent for 400 ms here as well, so the same bound tells a sleeping loop from
    // one running at the frame rate.
    EXPECT_LT(frames, 12);
}

}  // namespace
}  // namespace plat
