#pragma once
// TcpSocket over a non-blocking POSIX socket, polled on the runtime's
// network phase; name look-ups that may block run on a helper thread and
// come back through the poll.

#include <netdb.h>
#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/net/ByteQueue.h"
#include "platform/net/TcpSocket.h"
#include "platform/net/TlsClient.h"

namespace plat {

class PosixTcpSocket final : public TcpSocket {
public:
    explicit PosixTcpSocket(Runtime& runtime);
    ~PosixTcpSocket() override;

    void connect(const std::string& host, uint16_t port, const TcpConnectOptions& options) override;
    bool connected() const override { return state_ == State::Open; }

    std::size_t bytesAvailable() const override { return input_.size(); }
    uint8_t readByte() override;
    uint16_t readUnsignedShort() override;
    uint32_t readUnsignedInt() override;
    std::vector<uint8_t> readBytes(std::size_t n) override;

    void writeBytes(const uint8_t* data, std::size_t n) override;
    void flush() override;
    std::size_t bytesPending() const override { return unflushed_.size() + (outgoing_.size() - outPos_); }
    void close() override;
    void shutdownSending() override;
    void closeGracefully(int64_t waitMs) override;
    std::size_t bufferCapacity() const override;

    // Buffers above this size are given back once a large transfer has
    // been quiet for RELEASE_AFTER_MS: a large message must not leave the
    // socket (and the heap behind it) at its peak for good.
    static constexpr std::size_t KEEP_BUFFER_BYTES = 64 * 1024;
    static constexpr int64_t RELEASE_AFTER_MS = 250;

private:
    enum class State { Idle, Resolving, Connecting, Handshaking, Open, Closed };
    enum class Failure { Io, Security };
    struct Address {
        sockaddr_storage addr{};
        socklen_t len = 0;
    };
    // Shared with the look-up thread, which may outlive the socket.
    struct Lookup {
        std::mutex mutex;
        bool done = false;
        std::vector<Address> addresses;
        std::string error;
    };

    void poll();
    void pollLookup();
    void pollConnect();
    void startAddress();
    void becomeConnected();
    // Each moves what the wire takes or gives now, and says how many bytes;
    // the end of the stream sets peerClosed_, a failure pendingIoError_ or failure_.
    std::size_t receive();
    std::size_t send();
    // The end of the stream after the last byte due, once shutdownSending asked for it.
    void finishSending();
    // Notes a poll that moved bytes through large buffers, and gives them
    // back once such polls have stopped for RELEASE_AFTER_MS.
    void noteTraffic(bool moved);
    void releaseBuffers();
    // Records the first failure and tears down; reportFailure() sends its
    // events, at one point of the poll, so nothing runs into a released socket.
    void fail(Failure kind, const std::string& text);
    void reportFailure();
    // Releases the descriptor and TLS, keeping unread input.
    void teardown();
    void need(std::size_t n) const;
    const uint8_t* take(std::size_t n);

    Runtime& runtime_;
    State state_ = State::Idle;
    int fd_ = -1;
    std::string host_;
    uint16_t port_ = 0;
    TcpConnectOptions options_;
    std::shared_ptr<Lookup> lookup_;
    std::vector<Address> addresses_;
    std::size_t nextAddress_ = 0;
    std::string lastError_;
    std::unique_ptr<TlsClient> tls_;
    ByteQueue input_;
    std::vector<uint8_t> unflushed_;  // written, not flushed yet (plain text)
    std::vector<uint8_t> outgoing_;   // flushed, due on the wire (encrypted under TLS)
    std::size_t outPos_ = 0;
    bool peerClosed_ = false;
    bool sendingShut_ = false;  // asked for: no more writes
    bool notifyQueued_ = false;  // TLS: our close_notify is due or sent
    bool finSent_ = false;      // done: the peer reads the end
    int64_t lastLargeTrafficMs_ = 0;
    ScopedTimer releaseTimer_;
    std::string pendingIoError_;  // found outside the poll, reported by it
    struct PendingFailure {
        Failure kind;
        std::string text;
    };
    std::optional<PendingFailure> failure_;
    ScopedTimer timeout_;
    ScopedConnection hook_;
    ScopedConnection waitHook_;  // what the loop waits on between frames
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
