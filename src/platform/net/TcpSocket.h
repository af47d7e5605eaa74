#pragma once
// A non-blocking TCP client socket, optionally wrapped in TLS, polled by the
// loop. Every event is delivered on the loop, never inside the call that
// caused it. Unread input stays buffered between data events.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"

namespace plat {

class Runtime;

struct TcpConnectOptions {
    int64_t timeoutMs = 4000;  // DNS, connect and (for TLS) the TLS handshake together
    bool tls = false;
    // Name checked against the certificate and sent as SNI; empty = the host.
    std::string tlsHostName;
    // A CA bundle file to trust instead of the system store (tests).
    std::string caFile;
};

class TcpSocket {
public:
    virtual ~TcpSocket() = default;

    // Starts connecting; the outcome arrives as onConnect, or as onIoError /
    // onSecurityError followed by onClose... never both success and failure.
    virtual void connect(const std::string& host, uint16_t port, const TcpConnectOptions& options) = 0;
    virtual bool connected() const = 0;

    // Bytes received and not read yet.
    virtual std::size_t bytesAvailable() const = 0;
    // Reads consume buffered input; reading past what is available throws
    // std::out_of_range (callers check bytesAvailable first).
    virtual uint8_t readByte() = 0;
    virtual uint16_t readUnsignedShort() = 0;  // big-endian
    virtual uint32_t readUnsignedInt() = 0;    // big-endian
    virtual std::vector<uint8_t> readBytes(std::size_t n) = 0;

    // Queues bytes; flush() hands them to the network without blocking.
    virtual void writeBytes(const uint8_t* data, std::size_t n) = 0;
    void writeBytes(const std::vector<uint8_t>& v) { writeBytes(v.data(), v.size()); }
    void writeText(const std::string& s) { writeBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
    virtual void flush() = 0;
    // Bytes written and not yet taken by the network (flushed or not): what
    // a peer that stops reading makes grow.
    virtual std::size_t bytesPending() const = 0;

    // Closes at once; no events follow a close the owner asked for.
    virtual void close() = 0;

    // Shuts the sending side once what was written is on the wire, so the
    // peer reads the end of the stream; reading goes on. Later writes are
    // dropped.
    virtual void shutdownSending() = 0;
    // Ends the connection without losing what the peer still has to read:
    // what was written goes out, the sending side is shut, and whatever
    // still arrives is read and thrown away until the peer closes or waitMs
    // pass; only then is the connection closed. Closing with unread input at
    // once would reset it, and a reset peer may lose what it had not read
    // yet. To the owner it is a close(): no events follow, and the socket
    // may be destroyed at once while the wait goes on without it.
    virtual void closeGracefully(int64_t waitMs) = 0;

    // Memory the socket's buffers hold, in use or kept for reuse.
    virtual std::size_t bufferCapacity() const = 0;

    Signal<> onConnect;
    Signal<> onClose;                       // the peer closed or the connection broke
    Signal<> onData;                        // new bytes are available
    Signal<const std::string&> onIoError;   // connect refused, time-out, reset...
    Signal<const std::string&> onSecurityError;  // TLS or certificate failure

    // The real socket on the runtime's network phase.
    static std::unique_ptr<TcpSocket> create(Runtime& runtime);
};

}  // namespace plat
