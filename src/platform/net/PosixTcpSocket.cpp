#include "platform/net/PosixTcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/core/Logger.h"

namespace plat {

namespace {

constexpr std::size_t READ_CHUNK = 65536;
// Enough for one frame; the rest waits for the next, so a flood cannot stall the loop.
constexpr std::size_t MAX_READ_PER_POLL = 4 * 1024 * 1024;

std::string errnoText(int e) { return std::strerror(e); }

// Runs getaddrinfo; fills addresses or error.
void resolve(const std::string& host, uint16_t port, std::vector<sockaddr_storage>& out, std::vector<socklen_t>& lens,
             std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
    if (rc != 0) {
        error = std::string("cannot resolve host: ") + gai_strerror(rc);
        return;
    }
    for (addrinfo* a = res; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        out.push_back(s);
        lens.push_back(a->ai_addrlen);
    }
    freeaddrinfo(res);
    if (out.empty()) error = "cannot resolve host: no address";
}

bool quickName(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return host == "localhost" || inet_pton(AF_INET, host.c_str(), buf) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

std::unique_ptr<TcpSocket> TcpSocket::create(Runtime& runtime) { return std::make_unique<PosixTcpSocket>(runtime); }

PosixTcpSocket::PosixTcpSocket(Runtime& runtime) : runtime_(runtime) {}

PosixTcpSocket::~PosixTcpSocket() {
    *alive_ = false;
    teardown();
}

void PosixTcpSocket::connect(const std::string& host, uint16_t port, const TcpConnectOptions& options) {
    teardown();
    failure_.reset();
    host_ = host;
    // "[::1]" from a URL is the address ::1.
    if (host_.size() > 2 && host_.front() == '[' && host_.back() == ']') host_ = host_.substr(1, host_.size() - 2);
    port_ = port;
    options_ = options;
    input_.clear();
    readPos_ = 0;
    outgoing_.clear();
    outPos_ = 0;
    peerClosed_ = false;
    pendingIoError_.clear();
    addresses_.clear();
    nextAddress_ = 0;
    lastError_.clear();
    state_ = State::Resolving;

    auto lookup = std::make_shared<Lookup>();
    lookup_ = lookup;
    // The lookup's thread wakes the loop when it is done; the wake-up
    // outlives the loop if need be.
    auto work = [lookup, host = host_, port, wakeup = runtime_.wakeup()] {
        std::vector<sockaddr_storage> addrs;
        std::vector<socklen_t> lens;
        std::string error;
        resolve(host, port, addrs, lens, error);
        {
            std::lock_guard lock(lookup->mutex);
            for (std::size_t i = 0; i < addrs.size(); ++i) lookup->addresses.push_back({addrs[i], lens[i]});
            lookup->error = error;
            lookup->done = true;
        }
        wakeup->signal();
    };
    if (host_.empty()) {
        std::lock_guard lock(lookup->mutex);
        lookup->error = "cannot resolve host: empty name";
        lookup->done = true;
    } else if (quickName(host_)) {
        work();  // answered at once; still reported from the poll
    } else {
        std::thread(work).detach();
    }

    auto& sched = runtime_.scheduler();
    timeout_ = ScopedTimer(sched, sched.setTimeout(options_.timeoutMs, [this] {
        if (state_ == State::Resolving || state_ == State::Connecting || state_ == State::Handshaking) {
            fail(Failure::Io, "connect time-out");
            reportFailure();
        }
    }));
    hook_ = runtime_.onPhase(Phase::Network, [this](int64_t) { poll(); });
    waitHook_ = runtime_.addWaitSource([this](std::vector<pollfd>& fds, std::optional<int64_t>& until) {
        if (fd_ < 0) {
            // Resolving: the lookup's wake-up ends the wait.
            if (failure_) until = 0;
            return;
        }
        short events = POLLIN;
        if (state_ == State::Connecting || outPos_ < outgoing_.size()) events |= POLLOUT;
        fds.push_back({fd_, events, 0});
        if (!pendingIoError_.empty() || peerClosed_) until = 0;
    });
}

void PosixTcpSocket::teardown() {
    if (tls_ && fd_ >= 0 && state_ == State::Open) {
        // A close_notify, if the wire takes it now.
        tls_->shutdown();
        std::vector<uint8_t> bye;
        tls_->takeOutgoing(bye);
        if (!bye.empty()) ::send(fd_, bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    tls_.reset();
    pendingIoError_.clear();
    lookup_.reset();
    timeout_.cancel();
    hook_.disconnect();
    waitHook_.disconnect();
    unflushed_.clear();
    outgoing_.clear();
    outPos_ = 0;
    if (state_ != State::Idle) state_ = State::Closed;
}

void PosixTcpSocket::close() {
    failure_.reset();
    if (state_ == State::Open && fd_ >= 0) {
        // What was flushed goes out if the wire takes it now; a close never waits.
        send();
    }
    teardown();
}

void PosixTcpSocket::fail(Failure kind, const std::string& text) {
    if (failure_) return;  // the first cause is the one reported
    Logger::warning("TCP " + host_ + ":" + std::to_string(port_) + ": " + text);
    failure_ = PendingFailure{kind, text};
    teardown();
}

void PosixTcpSocket::reportFailure() {
    if (!failure_) return;
    const PendingFailure f = std::move(*failure_);
    failure_.reset();
    std::weak_ptr<bool> alive = alive_;
    if (f.kind == Failure::Security)
        onSecurityError.dispatch(f.text);
    else
        onIoError.dispatch(f.text);
    auto a = alive.lock();
    if (!a || !*a || state_ != State::Closed) return;  // released, or connecting again
    onClose.dispatch();
}

void PosixTcpSocket::poll() {
    const bool wasOpen = state_ == State::Open;
    switch (state_) {
        case State::Resolving: pollLookup(); break;
        case State::Connecting: pollConnect(); break;
        case State::Handshaking:
        case State::Open: break;
        default: return;
    }
    if (failure_) return reportFailure();
    if (state_ != State::Handshaking && state_ != State::Open) return;

    std::weak_ptr<bool> alive = alive_;
    auto gone = [&] {
        auto a = alive.lock();
        return !a || !*a;
    };
    const std::size_t before = bytesAvailable();
    send();
    receive();
    if (failure_) return reportFailure();

    if (!wasOpen && state_ == State::Open) {
        onConnect.dispatch();
        if (gone() || state_ != State::Open) return;
    }
    if (bytesAvailable() > before) {
        onData.dispatch();
        if (gone() || (state_ != State::Open && state_ != State::Handshaking)) return;
    }
    if (!pendingIoError_.empty()) {
        fail(Failure::Io, pendingIoError_);
        return reportFailure();
    }
    if (peerClosed_) {
        if (state_ == State::Handshaking) {
            fail(Failure::Security, "TLS handshake failed: the server closed the connection");
            return reportFailure();
        }
        teardown();
        onClose.dispatch();
    }
}

void PosixTcpSocket::pollLookup() {
    std::vector<Address> found;
    std::string error;
    {
        std::lock_guard lock(lookup_->mutex);
        if (!lookup_->done) return;
        found = std::move(lookup_->addresses);
        error = lookup_->error;
    }
    lookup_.reset();
    if (found.empty()) return fail(Failure::Io, error.empty() ? "cannot resolve host" : error);
    addresses_ = std::move(found);
    nextAddress_ = 0;
    startAddress();
}

void PosixTcpSocket::startAddress() {
    while (nextAddress_ < addresses_.size()) {
        const Address& a = addresses_[nextAddress_++];
        fd_ = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            lastError_ = errnoText(errno);
            continue;
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0 || errno == EINPROGRESS) {
            state_ = State::Connecting;
            return;
        }
        lastError_ = errnoText(errno);
        ::close(fd_);
        fd_ = -1;
    }
    fail(Failure::Io, "connect failed: " + (lastError_.empty() ? std::string("no address") : lastError_));
}

void PosixTcpSocket::pollConnect() {
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) {
        lastError_ = errnoText(err);
        ::close(fd_);
        fd_ = -1;
        startAddress();  // the next address, or the failure
        return;
    }
    becomeConnected();
}

void PosixTcpSocket::becomeConnected() {
    if (!options_.tls) {
        state_ = State::Open;
        timeout_.cancel();
        return;
    }
    std::string error;
    tls_ = TlsClient::create(options_.tlsHostName.empty() ? host_ : options_.tlsHostName, options_.caFile, error);
    if (!tls_) return fail(Failure::Security, error);
    state_ = State::Handshaking;
    if (tls_->handshake() == TlsClient::Result::Failed) return fail(Failure::Security, tls_->error());
    tls_->takeOutgoing(outgoing_);
}

void PosixTcpSocket::receive() {
    uint8_t buf[READ_CHUNK];
    std::vector<uint8_t> wire;
    std::size_t total = 0;
    while (total < MAX_READ_PER_POLL && !peerClosed_) {
        const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
        if (r > 0) {
            if (tls_)
                wire.insert(wire.end(), buf, buf + r);
            else
                input_.insert(input_.end(), buf, buf + r);
            total += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) {
            peerClosed_ = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) pendingIoError_ = "connection error: " + errnoText(errno);
        break;
    }
    if (!tls_) return;
    if (!wire.empty()) tls_->feed(wire.data(), wire.size());
    if (state_ == State::Handshaking) {
        const auto r = tls_->handshake();
        tls_->takeOutgoing(outgoing_);
        if (r == TlsClient::Result::Failed) return fail(Failure::Security, tls_->error());
        if (r != TlsClient::Result::Done) {
            send();
            return;
        }
        state_ = State::Open;
        timeout_.cancel();
        // Anything written before the handshake ended goes out now.
        if (!unflushed_.empty()) flush();
    }
    const auto r = tls_->read(input_);
    tls_->takeOutgoing(outgoing_);
    send();
    if (r == TlsClient::Result::Closed) peerClosed_ = true;
    if (r == TlsClient::Result::Failed) return fail(Failure::Security, tls_->error());
}

void PosixTcpSocket::send() {
    while (fd_ >= 0 && outPos_ < outgoing_.size()) {
        const ssize_t w = ::send(fd_, outgoing_.data() + outPos_, outgoing_.size() - outPos_, MSG_NOSIGNAL);
        if (w > 0) {
            outPos_ += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && pendingIoError_.empty())
            pendingIoError_ = "connection error: " + errnoText(errno);
        break;
    }
    if (outPos_ == outgoing_.size()) {
        outgoing_.clear();
        outPos_ = 0;
    } else if (outPos_ > 65536 && outPos_ * 2 > outgoing_.size()) {
        outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outPos_));
        outPos_ = 0;
    }
}

void PosixTcpSocket::writeBytes(const uint8_t* data, std::size_t n) {
    if (state_ == State::Closed || state_ == State::Idle || n == 0) return;
    unflushed_.insert(unflushed_.end(), data, data + n);
}

void PosixTcpSocket::flush() {
    // Before the connection is up, what was written waits for it.
    if (state_ != State::Open || unflushed_.empty()) return;
    if (tls_) {
        if (!tls_->write(unflushed_.data(), unflushed_.size())) {
            pendingIoError_ = tls_->error();
            unflushed_.clear();
            return;
        }
        tls_->takeOutgoing(outgoing_);
    } else {
        outgoing_.insert(outgoing_.end(), unflushed_.begin(), unflushed_.end());
    }
    unflushed_.clear();
    send();  // errors are reported by the next poll, never from inside flush
}

void PosixTcpSocket::need(std::size_t n) const {
    if (bytesAvailable() < n)
        throw std::out_of_range("read of " + std::to_string(n) + " bytes with " + std::to_string(bytesAvailable()) +
                                " available");
}

const uint8_t* PosixTcpSocket::take(std::size_t n) {
    need(n);
    const uint8_t* p = input_.data() + readPos_;
    readPos_ += n;
    return p;
}

uint8_t PosixTcpSocket::readByte() {
    const uint8_t v = *take(1);
    if (readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    }
    return v;
}

uint16_t PosixTcpSocket::readUnsignedShort() {
    const uint8_t* p = take(2);
    const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
    if (readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    }
    return v;
}

uint32_t PosixTcpSocket::readUnsignedInt() {
    const uint8_t* p = take(4);
    const uint32_t v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    if (readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    }
    return v;
}

std::vector<uint8_t> PosixTcpSocket::readBytes(std::size_t n) {
    const uint8_t* p = take(n);
    std::vector<uint8_t> out(p, p + n);
    if (readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    } else if (readPos_ > 65536 && readPos_ * 2 > input_.size()) {
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(readPos_));
        readPos_ = 0;
    }
    return out;
}

}  // namespace plat
