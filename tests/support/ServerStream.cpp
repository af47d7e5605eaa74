/*
 * Wraps one accepted socket, plain or TLS, in calls that wait like blocking ones yet notice a stop
 * request, and opens the loopback listener such sockets come from. Reads, writes and handshakes
 * first try the non-blocking fd and, when it would block, go to waitFor, which polls in short
 * slices and checks the stop flag between them. A TLS stream needs its handshake before data
 * flows. After close or reset fd_ is -1, which later reads report as Eof and writes as Error.
 */
#include "support/ServerStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace okey::test {

namespace {
constexpr int SLICE_MS = 20;  // how often a wait looks at the stop flag

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The chain is loaded before the key because OpenSSL then checks that the key belongs to the
// certificate; either failure throws.
std::shared_ptr<SSL_CTX> makeServerTlsContext(const TlsServerConfig& config) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) throw std::runtime_error("SSL_CTX_new failed");
    std::shared_ptr<SSL_CTX> owned(ctx, SSL_CTX_free);
    if (SSL_CTX_use_certificate_chain_file(ctx, config.certChainFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot load test certificate " + config.certChainFile);
    if (config.maxProtocolVersion) {
        // Old protocols are refused at the default security level, even by a test server.
        SSL_CTX_set_security_level(ctx, 0);
        // 0 means the oldest protocol the library supports, so a low cap does not fall below the
        // minimum.
        SSL_CTX_set_min_proto_version(ctx, 0);
        SSL_CTX_set_max_proto_version(ctx, config.maxProtocolVersion);
    }
    return owned;
}

// Takes ownership of fd. The stop flag is kept by reference, so it must outlive the stream.
ServerStream::ServerStream(int fd, std::shared_ptr<SSL_CTX> tls, const std::atomic<bool>& stopping)
    : fd_(fd), ctx_(std::move(tls)), stopping_(stopping) {
    setNonBlocking(fd_);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (ctx_) {
        ssl_ = SSL_new(ctx_.get());
        SSL_set_fd(ssl_, fd_);
    }
}

// SSL_set_fd leaves ownership of the fd with the stream, so SSL_free does not close it.
ServerStream::~ServerStream() {
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
}

// A stop is noticed within about one slice: a 50 ms wait polls for 20, 20 and then about 10 ms. A
// negative timeout has no deadline, and 0 returns TimedOut without polling. Ok also covers a
// hang-up or socket error, which the caller's next read or write then meets.
ServerStream::Io ServerStream::waitFor(short events, int timeoutMs) {
    const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    for (;;) {
        if (stopping_) return Io::Stopped;
        int slice = SLICE_MS;
        if (deadline >= 0) {
            const int64_t left = deadline - nowMs();
            if (left <= 0) return Io::TimedOut;
            slice = static_cast<int>(std::min<int64_t>(left, SLICE_MS));
        }
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, slice);
        if (r > 0) return Io::Ok;
        if (r < 0 && errno != EINTR) return Io::Error;
    }
}

// One deadline covers the whole handshake: each wait gets only what is left of it.
bool ServerStream::handshake(int timeoutMs) {
    if (!ssl_) return true;
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        const int r = SSL_accept(ssl_);
        if (r == 1) return true;
        const int e = SSL_get_error(ssl_, r);
        const int left = static_cast<int>(deadline - nowMs());
        if (left <= 0) return false;
        if (e == SSL_ERROR_WANT_READ) {
            if (waitFor(POLLIN, left) != Io::Ok) return false;
        } else if (e == SSL_ERROR_WANT_WRITE) {
            if (waitFor(POLLOUT, left) != Io::Ok) return false;
        } else {
            // The error queue belongs to the thread, and a leftover entry would mislead a later
            // SSL_get_error.
            ERR_clear_error();
            return false;
        }
    }
}

// Reads before waiting, because OpenSSL may already hold decrypted bytes that a poll of the fd
// would not show. One successful read, of up to 16384 bytes, ends the call.
ServerStream::Io ServerStream::readSome(std::string& out, int timeoutMs) {
    if (fd_ < 0) return Io::Eof;
    char buf[16384];
    const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    for (;;) {
        if (ssl_) {
            const int r = SSL_read(ssl_, buf, sizeof buf);
            if (r > 0) {
                out.append(buf, static_cast<size_t>(r));
                return Io::Ok;
            }
            const int e = SSL_get_error(ssl_, r);
            if (e == SSL_ERROR_ZERO_RETURN) return Io::Eof;
            if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return Io::Eof;  // EOF without close_notify
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                ERR_clear_error();
                return Io::Error;
            }
        } else {
            const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
            if (r > 0) {
                out.append(buf, static_cast<size_t>(r));
                return Io::Ok;
            }
            if (r == 0) return Io::Eof;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Io::Error;
        }
        int left = -1;
        if (deadline >= 0) {
            left = static_cast<int>(deadline - nowMs());
            if (left <= 0) return Io::TimedOut;
        }
        if (auto w = waitFor(POLLIN, left); w != Io::Ok) return w;
    }
}

// There is no deadline: a peer that stops reading holds the call until it reads again, the
// connection fails or the stop flag is set.
ServerStream::Io ServerStream::writeAll(std::string_view data) {
    if (fd_ < 0) return Io::Error;
    while (!data.empty()) {
        if (ssl_) {
            const int r = SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
            if (r > 0) {
                data.remove_prefix(static_cast<size_t>(r));
                continue;
            }
            const int e = SSL_get_error(ssl_, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                ERR_clear_error();
                return Io::Error;
            }
            // TLS may have to read before it can write. data stays unchanged here, as OpenSSL
            // wants a blocked SSL_write repeated with the same arguments.
            if (auto w = waitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, -1); w != Io::Ok) return w;
        } else {
            const ssize_t r = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (r > 0) {
                data.remove_prefix(static_cast<size_t>(r));
                continue;
            }
            if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Io::Error;
            if (auto w = waitFor(POLLOUT, -1); w != Io::Ok) return w;
        }
    }
    return Io::Ok;
}

void ServerStream::close() {
    if (fd_ < 0) return;
    if (ssl_) SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

void ServerStream::reset() {
    if (fd_ < 0) return;
    // Linger on with zero seconds makes close drop unsent data and send RST instead of FIN.
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd_);
    fd_ = -1;
}

Listener::Listener(int backlog) {
    // OpenSSL writes to the fd itself; a client that hung up must not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    a.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, backlog) != 0) {
        ::close(fd_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // A connection can vanish between poll and accept4, which must then return -1 rather than
    // block.
    setNonBlocking(fd_);
}

Listener::~Listener() { close(); }

void Listener::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// The caller owns the returned fd, which is still blocking until a ServerStream takes it.
int Listener::accept(int timeoutMs) {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace okey::test
