#pragma once
// One accepted connection of a test server: a non-blocking fd, optionally
// wrapped in TLS, with waits that give up when the server stops. Used only on
// the connection's own server thread.

#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace okey::test {

// A certificate chain and key in PEM files, for a TLS test server.
struct TlsServerConfig {
    std::string certChainFile;
    std::string keyFile;
    // Caps the protocol (TLS1_1_VERSION, say) to play an outdated server; 0 = none.
    int maxProtocolVersion = 0;
};

// An SSL_CTX for the server side of the test servers.
std::shared_ptr<SSL_CTX> makeServerTlsContext(const TlsServerConfig& config);

class ServerStream {
public:
    enum class Io { Ok, Eof, Error, Stopped, TimedOut };

    ServerStream(int fd, std::shared_ptr<SSL_CTX> tls, const std::atomic<bool>& stopping);
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;
    ~ServerStream();

    // Completes the TLS handshake (no-op for plain streams).
    bool handshake(int timeoutMs = 5000);
    // Reads what is there, waiting up to timeoutMs for something (-1 = until stopped).
    Io readSome(std::string& out, int timeoutMs);
    Io writeAll(std::string_view data);
    // Orderly close: TLS close_notify, then FIN.
    void close();
    // Abortive close: the peer sees a reset.
    void reset();
    bool isTls() const { return ssl_ != nullptr; }
    bool open() const { return fd_ >= 0; }

private:
    // Waits for the fd to become readable/writable; false when stopped or timed out.
    Io waitFor(short events, int timeoutMs);

    int fd_;
    SSL* ssl_ = nullptr;
    std::shared_ptr<SSL_CTX> ctx_;
    const std::atomic<bool>& stopping_;
};

// A listening socket on 127.0.0.1 with an ephemeral port.
class Listener {
public:
    explicit Listener(int backlog = 64);
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();

    uint16_t port() const { return port_; }
    // Waits up to timeoutMs for a connection; -1 when none came.
    int accept(int timeoutMs);
    void close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace okey::test
