#pragma once
// The client side of TLS over memory buffers: the socket moves the bytes,
// OpenSSL only transforms them. TLS 1.2 at least, SNI, the chain verified
// against the system store (or a given CA file) and the host name checked.

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ByteQueue.h"

namespace plat {

class TlsClient {
public:
    enum class Result { Done, WantMore, Closed, Failed };

    // Nullptr with the reason in error when the configuration cannot be made
    // (an unreadable CA file, for one).
    static std::unique_ptr<TlsClient> create(const std::string& hostName, const std::string& caFile,
                                             std::string& error);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // Bytes from the wire.
    void feed(const uint8_t* data, std::size_t n);
    // Drives the handshake: Done once it is complete.
    Result handshake();
    bool handshakeDone() const { return done_; }
    // Decrypts what has arrived into out; Closed after the peer's close_notify.
    Result read(ByteQueue& out);
    bool write(const uint8_t* data, std::size_t n);
    // Queues our close_notify.
    void shutdown();
    // Moves the bytes due on the wire into out.
    void takeOutgoing(std::vector<uint8_t>& out);
    // Why the last step failed.
    const std::string& error() const { return error_; }

private:
    TlsClient() = default;
    void setFailure(int sslResult);

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    BIO* in_ = nullptr;   // owned by ssl_
    BIO* out_ = nullptr;  // owned by ssl_
    bool done_ = false;
    std::string error_;
};

}  // namespace plat
