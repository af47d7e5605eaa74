#pragma once
// An HTTP/1.1 server on 127.0.0.1 (ephemeral port, own threads) for tests.
// It records every request and answers from a handler, which may delay the
// reply, never answer, or drop the connection. Optional TLS.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/ServerStream.h"

namespace okey::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Decodes "a=1&b=x%20y" (also '+' as space) in order.
Fields parseUrlEncoded(std::string_view text);
std::string percentDecode(std::string_view text);

struct RecordedRequest {
    std::string method;
    std::string target;  // as sent: path and query, still encoded
    std::string path;    // the part before '?', still encoded
    std::string query;   // the part after '?', still encoded
    Fields headers;      // in order, names as sent
    std::string body;

    // Case-insensitive; empty when missing.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    Fields queryFields() const { return parseUrlEncoded(query); }
    Fields formFields() const { return parseUrlEncoded(body); }
};

struct HttpReply {
    enum class Action {
        Answer,  // send the reply (after delayMs)
        Never,   // hold the connection open and never answer
        Close,   // close the connection without answering
    };
    int status = 200;
    Fields headers;  // Content-Length is added
    std::string body;
    int delayMs = 0;  // real time waited on the server thread before answering
    Action action = Action::Answer;

    static HttpReply text(int status, std::string body, std::string contentType = "text/plain");
    static HttpReply json(int status, std::string body) { return text(status, std::move(body), "application/json"); }
    static HttpReply never() {
        HttpReply r;
        r.action = Action::Never;
        return r;
    }
    static HttpReply closeConnection() {
        HttpReply r;
        r.action = Action::Close;
        return r;
    }
};

class LocalHttpServer {
public:
    // Runs on a server thread, one call per request: keep it thread-safe.
    using Handler = std::function<HttpReply(const RecordedRequest&)>;

    explicit LocalHttpServer(Handler handler = {}, std::optional<TlsServerConfig> tls = std::nullopt);
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer();

    uint16_t port() const { return listener_.port(); }
    // "http://127.0.0.1:<port>" (https with TLS).
    std::string origin() const;
    // origin() + pathAndQuery ("/api/x?y=1").
    std::string url(std::string_view pathAndQuery) const;

    void setHandler(Handler handler);
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    std::optional<RecordedRequest> lastRequest() const;
    std::size_t connectionCount() const { return connections_; }
    // Connections whose client went away (closed or reset).
    std::size_t clientDisconnects() const { return disconnects_; }
    // Blocks up to timeoutMs for the count of requests to reach n.
    bool waitForRequests(std::size_t n, int timeoutMs = 5000) const;

    // Stops accepting, wakes every held connection and joins the threads.
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    // Waits up to ms, or until stop; false when stopped.
    bool pause(int ms);

    Listener listener_;
    std::shared_ptr<SSL_CTX> tls_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    std::atomic<std::size_t> disconnects_{0};
    std::thread acceptor_;
};

}  // namespace okey::test
