#pragma once
// A raw TCP server on 127.0.0.1 (ephemeral port, own threads) for scripted,
// possibly misbehaving peers: send bytes in chosen chunks, read what the
// client sent, close or reset. Optional TLS.
//
// A TcpPeer can be driven from the test thread (actions are queued and carried
// out in order by the peer's thread; reads of received() never block) or from
// an accept script running on the peer's own thread, where the waits block.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/ServerStream.h"

namespace okey::test {

class TcpPeer {
public:
    // Sends bytes as one write.
    void send(std::string bytes);
    // Sends bytes in writes of chunkSize, gapMs apart, so they arrive apart.
    void sendInChunks(std::string bytes, std::size_t chunkSize, int gapMs = 2);
    // Orderly close (TLS close_notify, FIN).
    void close();
    // Abortive close: the client sees a reset.
    void reset();

    // Everything the client sent so far.
    std::string received() const;
    // True once the client closed its side (or the connection broke).
    bool clientClosed() const { return clientClosed_; }
    bool handshakeFailed() const { return handshakeFailed_; }
    bool handshakeDone() const { return handshakeDone_; }
    // Blocks until received() contains needle, the client closed, or timeoutMs
    // passed (real time). Use from a script, or where the client needs no pumping.
    bool waitForText(std::string_view needle, int timeoutMs = 5000) const;
    // Waits for n bytes after what an earlier take() consumed, and returns them;
    // for scripts reading the client's stream in pieces. Empty on time-out.
    std::string take(std::size_t n, int timeoutMs = 5000);
    // Takes up to and including needle; empty on time-out.
    std::string takeUntil(std::string_view needle, int timeoutMs = 5000);

private:
    friend class LocalTcpServer;
    struct Action {
        enum Kind { Send, Close, Reset } kind;
        std::string bytes;
        std::size_t chunk = 0;
        int gapMs = 0;
    };
    TcpPeer(int fd, std::shared_ptr<SSL_CTX> tls, const std::atomic<bool>& stopping);
    void run(const std::function<void(TcpPeer&)>& script);
    bool onOwnThread() const { return std::this_thread::get_id() == threadId_.load(); }
    void perform(const Action& a);
    // Reads once (up to sliceMs) into the received log; false when the stream ended.
    bool pump(int sliceMs);
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs) const;

    ServerStream stream_;
    const std::atomic<bool>& stopping_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string received_;
    std::size_t consumed_ = 0;
    std::deque<Action> actions_;
    std::atomic<bool> clientClosed_{false};
    std::atomic<bool> handshakeFailed_{false};
    std::atomic<bool> handshakeDone_{false};
    std::atomic<std::thread::id> threadId_{};
};

class LocalTcpServer {
public:
    using Script = std::function<void(TcpPeer&)>;
    struct Options {
        // false: listen but never accept, so connections queue up in the backlog.
        bool acceptConnections = true;
        int backlog = 16;
        std::optional<TlsServerConfig> tls;
    };

    LocalTcpServer();
    explicit LocalTcpServer(Options options);
    LocalTcpServer(const LocalTcpServer&) = delete;
    LocalTcpServer& operator=(const LocalTcpServer&) = delete;
    ~LocalTcpServer();

    uint16_t port() const { return listener_.port(); }
    // Runs on each accepted peer's thread after the TLS handshake; when it
    // returns, the peer goes on serving queued actions.
    void setOnAccept(Script script);

    std::size_t connectionCount() const;
    // The i-th accepted peer, waiting up to timeoutMs for it; nullptr if none came.
    TcpPeer* waitForPeer(std::size_t i, int timeoutMs = 5000);
    // The i-th accepted peer if it is there already.
    TcpPeer* peer(std::size_t i);

    // Fills the listen queue of a non-accepting server so that the next
    // connect hangs in its handshake (for connect time-outs). True on success.
    bool saturateBacklog();

    void stop();

private:
    void acceptLoop();

    Options options_;
    Listener listener_;
    std::shared_ptr<SSL_CTX> tls_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Script script_;
    std::deque<std::unique_ptr<TcpPeer>> peers_;
    std::vector<std::thread> threads_;
    std::vector<int> fillers_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
};

}  // namespace okey::test
