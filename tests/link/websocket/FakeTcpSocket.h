/*
 * Stands in for a TCP connection in memory, so a test can act as the server without a network. The
 * code under test holds the FakeTcpSocket, while the test keeps the FakeWire, which both share
 * through a shared_ptr and which therefore outlives the socket. Client writes collect in the
 * wire's written bytes. Server bytes go into its input queue and are announced by a signal, after
 * which the client pulls them out with the read calls. Each new socket takes the wire over, and an
 * older one still alive then reports itself as unconnected and empty.
 */
#pragma once
// An in-memory TcpSocket for the transport's tests: the test plays the
// server through the shared Wire, delivering bytes in whatever pieces it
// likes and reading back what the client wrote.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/TcpSocket.h"

namespace okey::transport::testing {

class FakeTcpSocket;

struct FakeWire {
    FakeTcpSocket* socket = nullptr;  // the live socket, null once destroyed
    int sockets = 0;                  // sockets made so far
    std::string host;
    uint16_t port = 0;
    plat::TcpConnectOptions options;
    bool connectCalled = false;
    bool isConnected = false;
    bool closedByOwner = false;
    bool sendingShut = false;      // shutdownSending() was called
    int64_t gracefulWaitMs = -1;  // the wait of closeGracefully(), -1 for a plain close
    std::vector<uint8_t> written;
    int flushes = 0;
    std::size_t pending = 0;  // what the socket reports as not yet sent
    std::deque<uint8_t> input;

    void acceptConnection();
    void deliver(const std::string& bytes) { deliver(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
    void deliver(const std::vector<uint8_t>& bytes);
    void peerClose();
    void ioError(const std::string& text);

    std::string writtenText() const { return std::string(written.begin(), written.end()); }
    std::vector<uint8_t> takeWritten() {
        std::vector<uint8_t> w;
        w.swap(written);
        return w;
    }
};

class FakeTcpSocket final : public plat::TcpSocket {
public:
    // Taking over the wire clears the connection flags and both byte queues, so a reconnect starts
    // fresh. The flush count, the pending size and the last host, port and options carry over from
    // the socket before.
    explicit FakeTcpSocket(std::shared_ptr<FakeWire> wire) : wire_(std::move(wire)) {
        wire_->socket = this;
        ++wire_->sockets;
        wire_->connectCalled = false;
        wire_->isConnected = false;
        wire_->closedByOwner = false;
        wire_->sendingShut = false;
        wire_->gracefulWaitMs = -1;
        wire_->input.clear();
        wire_->written.clear();
    }
    ~FakeTcpSocket() override {
        // When a replacement is created before the old socket dies, the wire already points at the
        // new one, and clearing it here would cut the new one off.
        if (wire_->socket == this) wire_->socket = nullptr;
    }

    // Only records the request. The connection stays down until the test calls acceptConnection(),
    // so a test can look at the state in between.
    void connect(const std::string& host, uint16_t port, const plat::TcpConnectOptions& options) override {
        wire_->host = host;
        wire_->port = port;
        wire_->options = options;
        wire_->connectCalled = true;
    }
    bool connected() const override { return mine() && wire_->isConnected; }
    std::size_t bytesAvailable() const override { return mine() ? wire_->input.size() : 0; }
    uint8_t readByte() override { return take(1)[0]; }
    uint16_t readUnsignedShort() override {
        auto b = take(2);
        // Network byte order, high byte first: 0x12 then 0x34 gives 0x1234.
        return static_cast<uint16_t>((b[0] << 8) | b[1]);
    }
    uint32_t readUnsignedInt() override {
        auto b = take(4);
        // The casts come before the shifts because a uint8_t is promoted to a signed int, where a
        // top byte of 0x80 or more would not fit after a shift by 24.
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    std::vector<uint8_t> readBytes(std::size_t n) override { return take(n); }
    void writeBytes(const uint8_t* data, std::size_t n) override {
        // Writing too early, after a close or from a replaced socket throws, so a misuse by the
        // client shows up at once instead of losing bytes.
        if (!connected()) throw std::logic_error("write on a socket that is not connected");
        if (wire_->sendingShut) throw std::logic_error("write after the sending side was shut");
        wire_->written.insert(wire_->written.end(), data, data + n);
    }
    void flush() override { ++wire_->flushes; }
    std::size_t bytesPending() const override { return mine() ? wire_->pending : 0; }
    void close() override {
        if (!mine()) return;
        wire_->isConnected = false;
        wire_->closedByOwner = true;
    }
    void shutdownSending() override {
        if (mine() && wire_->isConnected) wire_->sendingShut = true;
    }
    void closeGracefully(int64_t waitMs) override {
        if (!mine()) return;
        // The wait is noted only while connected, and it must be read before close() drops that
        // flag.
        if (wire_->isConnected) wire_->gracefulWaitMs = waitMs;
        close();
    }
    std::size_t bufferCapacity() const override { return 0; }

private:
    bool mine() const { return wire_->socket == this; }
    std::vector<uint8_t> take(std::size_t n) {
        // The check precedes any removal, so a read that asks for too much throws and leaves the
        // input whole.
        if (n > bytesAvailable()) throw std::out_of_range("read past the buffered input");
        std::vector<uint8_t> out(wire_->input.begin(), wire_->input.begin() + static_cast<std::ptrdiff_t>(n));
        wire_->input.erase(wire_->input.begin(), wire_->input.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }
    std::shared_ptr<FakeWire> wire_;
};

inline void FakeWire::acceptConnection() {
    // The flag is set before the signal, so a handler may already write from within onConnect.
    isConnected = true;
    if (socket) socket->onConnect.dispatch();
}
inline void FakeWire::deliver(const std::vector<uint8_t>& bytes) {
    if (!socket || closedByOwner) return;  // a closed socket reads nothing more
    // The bytes are queued before the signal, so the handler finds them through bytesAvailable().
    // What it leaves unread stays for the next delivery.
    input.insert(input.end(), bytes.begin(), bytes.end());
    socket->onData.dispatch();
}
inline void FakeWire::peerClose() {
    if (!socket || closedByOwner) return;
    isConnected = false;
    socket->onClose.dispatch();
}
inline void FakeWire::ioError(const std::string& text) {
    if (!socket || closedByOwner) return;
    isConnected = false;
    socket->onIoError.dispatch(text);
    // The error handler may have closed or destroyed the socket, so both are checked again before
    // the close is signalled.
    if (socket && !closedByOwner) socket->onClose.dispatch();
}

}  // namespace okey::transport::testing
