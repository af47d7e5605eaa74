/*
 * Runs a TCP connection, optionally under TLS, from name look-up to close on the runtime's loop.
 * connect starts the look-up and registers the phase hook; poll then carries the state through
 * Resolving, Connecting and perhaps Handshaking to Open, moving bytes out, then in, before raising
 * events. Writes collect in unflushed_ until flush moves them, encrypted under TLS, to outgoing_;
 * received bytes wait in input_ for the read methods. Failures are recorded first and dispatched
 * afterwards, since a handler may destroy or reconnect the socket. A graceful close hands the
 * descriptor to a per-runtime drain.
 */
#include "platform/net/PosixTcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/core/Logger.h"
#include "platform/core/Memory.h"

namespace plat {

namespace {

// The least room offered to one recv; it may fill all the room there is.
constexpr std::size_t READ_CHUNK = 65536;
// What one poll takes at most, and for how long it goes on reading: the
// rest waits for the next frame, so a flood cannot stall the loop, while a
// large transfer is not held to a few megabytes per frame.
constexpr std::size_t MAX_READ_PER_POLL = 16 * 1024 * 1024;
constexpr auto READ_TIME_PER_POLL = std::chrono::microseconds(2000);

std::string errnoText(int e) { return std::strerror(e); }

// Runs getaddrinfo; fills addresses or error.
void resolve(const std::string& host, uint16_t port, std::vector<sockaddr_storage>& out, std::vector<socklen_t>& lens,
             std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is a decimal port, so no service name needs looking up; AI_ADDRCONFIG leaves out
    // address families this machine has no address for.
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

// Picks the hosts whose look-up needs no name server, so that connect can resolve them inline
// instead of starting a thread. inet_pton returns 1 only for a well-formed address, and the buffer
// is sized for IPv6, so it holds either kind.
bool quickName(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return host == "localhost" || inet_pton(AF_INET, host.c_str(), buf) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Connections that were closed gracefully: each is kept until the peer
// closes it or its wait ends, whatever became of the socket that owned it.
// One per runtime, destroyed with it.
class SocketDrain {
public:
    explicit SocketDrain(Runtime& runtime) : runtime_(runtime) {
        hook_ = runtime_.onPhase(Phase::Network, [this](int64_t) { poll(); });
        waitHook_ = runtime_.addWaitSource([this](std::vector<pollfd>& fds, std::optional<int64_t>& until) {
            for (const Entry& e : entries_) {
                // POLLOUT is asked for only while bytes are due: an idle socket is nearly always
                // writable and would end every wait at once.
                fds.push_back({e.fd, static_cast<short>(POLLIN | (e.pos < e.due.size() ? POLLOUT : 0)), 0});
                const int64_t left = std::max<int64_t>(0, e.deadlineMs - runtime_.nowMs());
                // The loop sleeps no longer than the nearest deadline, so an entry whose peer
                // stays silent is still closed on time.
                if (!until || left < *until) until = left;
            }
        });
    }
    SocketDrain(const SocketDrain&) = delete;
    SocketDrain& operator=(const SocketDrain&) = delete;
    ~SocketDrain() {
        for (const Entry& e : entries_) ::close(e.fd);
    }

    // due: bytes still to send, then the end of the stream (unless sent already).
    void adopt(int fd, std::vector<uint8_t> due, std::size_t pos, bool finSent, int64_t waitMs) {
        entries_.push_back({fd, std::move(due), pos, finSent, runtime_.nowMs() + std::max<int64_t>(0, waitMs)});
        // Whatever the wire takes at once goes now; a wait of 0 ends here.
        poll();
    }

private:
    // The drain owns fd from adopt on and closes it once, either in poll when step returns false
    // or in the destructor. Bytes of due before pos are already sent.
    struct Entry {
        int fd;
        std::vector<uint8_t> due;
        std::size_t pos;
        bool finSent;
        int64_t deadlineMs;
    };

    // False once the entry is done with.
    bool step(Entry& e) {
        // Each pass sends what is due, then ends our side of the stream, then reads. A full send
        // buffer only breaks out of this loop, so reading goes on and the rest is tried at the
        // next poll.
        while (e.pos < e.due.size()) {
            const ssize_t w = ::send(e.fd, e.due.data() + e.pos, e.due.size() - e.pos, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                e.pos += static_cast<std::size_t>(w);
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            return false;
        }
        // The end of the stream may follow only the last due byte. The swap frees the buffer,
        // which clear would not, as the entry may wait long for its peer.
        if (e.pos == e.due.size() && !e.finSent) {
            std::vector<uint8_t>().swap(e.due);
            e.pos = 0;
            ::shutdown(e.fd, SHUT_WR);
            e.finSent = true;
        }
        // What the peer still sends is read and dropped: closing a TCP socket with unread input
        // can reset the connection, and the peer could then lose bytes it has not read yet.
        uint8_t sink[READ_CHUNK];
        for (std::size_t total = 0; total < MAX_READ_PER_POLL;) {
            const ssize_t r = ::recv(e.fd, sink, sizeof sink, MSG_DONTWAIT);
            if (r > 0) {
                total += static_cast<std::size_t>(r);
                continue;
            }
            if (r == 0) return false;  // the peer has closed: all it sent was read
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return false;
        }
        // The deadline is checked last, so even a wait of 0 gets one full round of sending,
        // shutdown and reading before the descriptor is closed.
        return runtime_.nowMs() < e.deadlineMs;
    }

    void poll() {
        for (std::size_t i = 0; i < entries_.size();) {
            if (step(entries_[i])) {
                ++i;
                continue;
            }
            ::close(entries_[i].fd);
            // The next entry moves into slot i, so i is not advanced here.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    Runtime& runtime_;
    std::vector<Entry> entries_;
    ScopedConnection hook_;
    ScopedConnection waitHook_;
};

}  // namespace

std::unique_ptr<TcpSocket> TcpSocket::create(Runtime& runtime) { return std::make_unique<PosixTcpSocket>(runtime); }

PosixTcpSocket::PosixTcpSocket(Runtime& runtime) : runtime_(runtime) {}

// teardown dispatches no event, so no handler runs during destruction. Clearing alive_ first tells
// a poll or reportFailure further up the stack that the socket is gone.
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
    // teardown keeps unread input for the owner of a closed connection, so a new connection has to
    // drop it here, or old bytes would run into the new stream.
    input_.clear();
    outgoing_.clear();
    outPos_ = 0;
    peerClosed_ = false;
    sendingShut_ = false;
    finSent_ = false;
    notifyQueued_ = false;
    pendingIoError_.clear();
    addresses_.clear();
    nextAddress_ = 0;
    lastError_.clear();
    state_ = State::Resolving;

    // Each connect has its own Lookup. If the socket reconnects or closes while the thread still
    // runs, that thread fills an object nobody reads any more, and the last shared_ptr frees it.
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
        // Signalled after done is set and the lock is released, so the poll this wakes finds the
        // result ready.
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
    // One timer covers the look-up, all address attempts and the TLS handshake together; it is not
    // restarted for each address. fail disconnects the poll hook, so the failure is reported right
    // here.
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
        // A pending connect shows its end, good or bad, as writability. Once connected, POLLOUT is
        // wanted only while outgoing_ has unsent bytes.
        if (state_ == State::Connecting || outPos_ < outgoing_.size()) events |= POLLOUT;
        fds.push_back({fd_, events, 0});
        // An error or end already noted may cause no further descriptor event, so the wait is cut
        // to 0 and the next poll reports it.
        if (!pendingIoError_.empty() || peerClosed_) until = 0;
    });
}

void PosixTcpSocket::teardown() {
    // Runs before the descriptor is closed and only when Open, as there is no finished TLS session
    // to end otherwise. Whatever part the wire refuses is dropped with the descriptor.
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
    releaseTimer_.cancel();
    std::vector<uint8_t>().swap(unflushed_);
    std::vector<uint8_t>().swap(outgoing_);
    outPos_ = 0;
    // A socket that was never connected stays Idle. input_ is left alone, so bytes received before
    // the close can still be read.
    if (state_ != State::Idle) state_ = State::Closed;
}

void PosixTcpSocket::close() {
    // A failure not yet reported is dropped: after the owner's own close, neither an error event
    // nor onClose follows.
    failure_.reset();
    if (state_ == State::Open && fd_ >= 0) {
        // What was flushed goes out if the wire takes it now; a close never waits.
        send();
    }
    teardown();
}

void PosixTcpSocket::closeGracefully(int64_t waitMs) {
    // A runtime on its way out has no loop left to wait on.
    const bool loopAlive = Runtime::hasCurrent() && &Runtime::current() == &runtime_;
    if (state_ != State::Open || fd_ < 0 || !loopAlive) return close();
    failure_.reset();
    flush();
    // notifyQueued_ is already set if shutdownSending queued the close_notify earlier; a second
    // one must not follow it.
    if (tls_ && !notifyQueued_) {
        notifyQueued_ = true;
        tls_->shutdown();
        tls_->takeOutgoing(outgoing_);
    }
    // The descriptor and what is due on it go to the runtime's drain; this
    // socket is closed to its owner from here on.
    runtime_.service<SocketDrain>().adopt(fd_, std::move(outgoing_), outPos_, finSent_, waitMs);
    // The drain owns the descriptor now. With fd_ at -1, teardown neither closes it nor sends
    // another close_notify on it.
    fd_ = -1;
    outgoing_.clear();
    outPos_ = 0;
    teardown();
}

void PosixTcpSocket::fail(Failure kind, const std::string& text) {
    if (failure_) return;  // the first cause is the one reported
    Logger::warning("TCP " + host_ + ":" + std::to_string(port_) + ": " + text);
    // The text is copied before teardown because it may refer to pendingIoError_, which teardown
    // clears, or come from tls_, which teardown destroys.
    failure_ = PendingFailure{kind, text};
    teardown();
}

void PosixTcpSocket::reportFailure() {
    if (!failure_) return;
    // Moved out and reset before any handler runs, so a handler that calls connect starts with a
    // clean state and the failure is dispatched once.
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
    // Remembered so that onConnect fires in the very poll that reached Open, whether pollConnect
    // got there (plain TCP) or receive did by finishing the handshake.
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
    // A handler may destroy this socket, so after each dispatch this is asked before any member is
    // touched. It uses only the local weak_ptr.
    auto gone = [&] {
        auto a = alive.lock();
        return !a || !*a;
    };
    // onData needs growth, not just a non-empty buffer. With 10 bytes left unread and nothing new,
    // 10 > 10 is false and no event comes; 5 more bytes make it 15 > 10.
    const std::size_t before = bytesAvailable();
    std::size_t moved = send();
    moved += receive();
    if (failure_) return reportFailure();
    noteTraffic(moved > 0);

    if (!wasOpen && state_ == State::Open) {
        onConnect.dispatch();
        if (gone() || state_ != State::Open) return;
    }
    if (bytesAvailable() > before) {
        onData.dispatch();
        if (gone() || (state_ != State::Open && state_ != State::Handshaking)) return;
    }
    // Handled after onData, so the owner sees the bytes that arrived before the error.
    if (!pendingIoError_.empty()) {
        fail(Failure::Io, pendingIoError_);
        return reportFailure();
    }
    if (peerClosed_) {
        if (state_ == State::Handshaking) {
            fail(Failure::Security, "TLS handshake failed: the server closed the connection");
            return reportFailure();
        }
        // The state is Closed before onClose runs, so its handler may connect again at once.
        // Nothing may touch members after the dispatch.
        teardown();
        onClose.dispatch();
    }
}

void PosixTcpSocket::pollLookup() {
    std::vector<Address> found;
    std::string error;
    {
        // The look-up thread writes under the same lock. While done is false the state stays
        // Resolving and the next poll asks again.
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

// Tries the addresses one at a time in resolver order. nextAddress_ advances before the attempt,
// so when pollConnect finds a refusal and calls this again, it goes on with the following address;
// lastError_ keeps the latest cause for the final message.
void PosixTcpSocket::startAddress() {
    while (nextAddress_ < addresses_.size()) {
        const Address& a = addresses_[nextAddress_++];
        fd_ = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            lastError_ = errnoText(errno);
            continue;
        }
        int one = 1;
        // Turns off Nagle's algorithm, so a small flushed message does not wait for earlier data
        // to be acknowledged.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // An immediate success also goes through Connecting; pollConnect then finds the socket
        // writable, and both cases share one path.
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
    // Writability only says that the attempt has ended. SO_ERROR says how: 0 means connected,
    // anything else is the errno of the failure.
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
    // The first step only produces bytes to send. They go to outgoing_, and since the state is now
    // Handshaking, the same poll sends them.
    if (tls_->handshake() == TlsClient::Result::Failed) return fail(Failure::Security, tls_->error());
    tls_->takeOutgoing(outgoing_);
}

std::size_t PosixTcpSocket::receive() {
    std::size_t total = 0;
    if (!tls_) {
        // Straight into the input: the bytes are copied once, by the kernel.
        const auto until = std::chrono::steady_clock::now() + READ_TIME_PER_POLL;
        while (total < MAX_READ_PER_POLL && !peerClosed_) {
            uint8_t* at = input_.prepare(READ_CHUNK);
            // Keeps the total within the cap: with 1000 bytes left of the 16 MiB, at most 1000 are
            // asked for, however much room the queue has.
            const std::size_t want = std::min(input_.room(), MAX_READ_PER_POLL - total);
            const ssize_t r = ::recv(fd_, at, want, 0);
            if (r > 0) {
                input_.commit(static_cast<std::size_t>(r));
                total += static_cast<std::size_t>(r);
                // Checked after a read, so each poll takes at least one chunk if there is one,
                // even when the time is short.
                if (std::chrono::steady_clock::now() >= until) break;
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
        return total;
    }
    uint8_t buf[READ_CHUNK];
    // The cap is tested before each read of up to 65536 bytes, so the total may pass it by at most
    // 65535.
    while (total < MAX_READ_PER_POLL && !peerClosed_) {
        const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
        if (r > 0) {
            tls_->feed(buf, static_cast<std::size_t>(r));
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
    // The bytes just fed may finish the handshake and already carry application data behind it, so
    // on Done the code goes on to the read below instead of returning.
    if (state_ == State::Handshaking) {
        const auto r = tls_->handshake();
        tls_->takeOutgoing(outgoing_);
        if (r == TlsClient::Result::Failed) {
            fail(Failure::Security, tls_->error());
            return total;
        }
        if (r != TlsClient::Result::Done) {
            send();
            return total;
        }
        state_ = State::Open;
        timeout_.cancel();
        // Anything written before the handshake ended goes out now.
        if (!unflushed_.empty()) flush();
    }
    const auto r = tls_->read(input_);
    // Handling TLS input can itself leave bytes for the peer, so they are collected and sent even
    // when the owner wrote nothing.
    tls_->takeOutgoing(outgoing_);
    send();
    // The peer's TLS close counts like the end of the TCP stream; poll then delivers what was read
    // before it raises onClose.
    if (r == TlsClient::Result::Closed) peerClosed_ = true;
    if (r == TlsClient::Result::Failed) fail(Failure::Security, tls_->error());
    return total;
}

std::size_t PosixTcpSocket::send() {
    std::size_t total = 0;
    while (fd_ >= 0 && outPos_ < outgoing_.size()) {
        const ssize_t w = ::send(fd_, outgoing_.data() + outPos_, outgoing_.size() - outPos_, MSG_NOSIGNAL);
        if (w > 0) {
            outPos_ += static_cast<std::size_t>(w);
            total += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        // Only the first error is kept. It is not dispatched here, because send also runs inside
        // the owner's calls to flush and close.
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && pendingIoError_.empty())
            pendingIoError_ = "connection error: " + errnoText(errno);
        break;
    }
    if (outPos_ == outgoing_.size()) {
        outgoing_.clear();
        outPos_ = 0;
        // The queue has run empty, which is the moment a requested end of stream may go out;
        // finishSending does nothing if none was asked for.
        finishSending();
    } else if (outPos_ > 65536 && outPos_ * 2 > outgoing_.size()) {
        // The sent front is cut off only when it exceeds the unsent rest, so the move stays cheap.
        // With 100000 of 150000 sent, 200000 > 150000 holds and 50000 bytes move; with 70000 of
        // 1000000 sent, nothing moves.
        outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outPos_));
        outPos_ = 0;
    }
    return total;
}

void PosixTcpSocket::shutdownSending() {
    if (state_ != State::Open || sendingShut_) return;
    flush();
    sendingShut_ = true;
    finishSending();
}

void PosixTcpSocket::finishSending() {
    // Called on every emptied queue, so it must do its work only once. Under TLS the first call
    // queues the close_notify and calls send; when that empties the queue, the nested call finds
    // notifyQueued_ set and shuts the stream down. If the wire takes only part, a later poll's
    // send gets there.
    if (!sendingShut_ || finSent_ || fd_ < 0 || state_ != State::Open) return;
    if (tls_ && !notifyQueued_) {
        // The close_notify goes before the end of the stream.
        notifyQueued_ = true;
        tls_->shutdown();
        tls_->takeOutgoing(outgoing_);
        send();  // comes back here once it is out
        return;
    }
    if (outPos_ < outgoing_.size()) return;
    ::shutdown(fd_, SHUT_WR);
    finSent_ = true;
}

// Bytes are accepted from connect on and wait in unflushed_ until the connection is open. When
// closed, idle or after shutdownSending they are dropped silently.
void PosixTcpSocket::writeBytes(const uint8_t* data, std::size_t n) {
    if (state_ == State::Closed || state_ == State::Idle || sendingShut_ || n == 0) return;
    unflushed_.insert(unflushed_.end(), data, data + n);
}

void PosixTcpSocket::flush() {
    // Before the connection is up, what was written waits for it.
    if (state_ != State::Open || unflushed_.empty()) return;
    if (tls_) {
        if (!tls_->write(unflushed_.data(), unflushed_.size())) {
            // The wait source sees the text and cuts the wait to 0, so the next poll turns it into
            // a failure.
            pendingIoError_ = tls_->error();
            unflushed_.clear();
            return;
        }
        tls_->takeOutgoing(outgoing_);
    } else if (outgoing_.empty()) {
        outgoing_.swap(unflushed_);  // the usual case: nothing waits, nothing is copied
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
    // Throws before anything is consumed, so after a short read the buffered bytes are all still
    // there.
    need(n);
    // Stays valid until the next read from the wire.
    const uint8_t* p = input_.data();
    input_.consume(n);
    return p;
}

uint8_t PosixTcpSocket::readByte() { return *take(1); }

uint16_t PosixTcpSocket::readUnsignedShort() {
    const uint8_t* p = take(2);
    // Network order, high byte first: 0x12 0x34 gives 0x1234, which is 4660.
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t PosixTcpSocket::readUnsignedInt() {
    const uint8_t* p = take(4);
    // Each byte is widened to uint32_t first; as an int, a top byte of 0x80 or more would not fit
    // after the shift by 24. The bytes 00 01 00 02 give 65538.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::vector<uint8_t> PosixTcpSocket::readBytes(std::size_t n) {
    const uint8_t* p = take(n);
    return std::vector<uint8_t>(p, p + n);
}

std::size_t PosixTcpSocket::bufferCapacity() const {
    return input_.capacity() + unflushed_.capacity() + outgoing_.capacity();
}

// The timer is not moved by each poll; it checks the quiet time when it fires. With traffic at
// 1000 and 1200 ms, a timer set at 1000 fires at 1250, finds only 50 ms of quiet, and 200 ms
// remain to wait.
void PosixTcpSocket::noteTraffic(bool moved) {
    const bool large = input_.capacity() > KEEP_BUFFER_BYTES || unflushed_.capacity() > KEEP_BUFFER_BYTES ||
                       outgoing_.capacity() > KEEP_BUFFER_BYTES;
    if (!large) return;
    if (moved) lastLargeTrafficMs_ = runtime_.nowMs();
    if (releaseTimer_.active()) return;
    auto& sched = runtime_.scheduler();
    const int64_t wait = std::max<int64_t>(1, lastLargeTrafficMs_ + RELEASE_AFTER_MS - runtime_.nowMs());
    releaseTimer_ = ScopedTimer(sched, sched.setTimeout(wait, [this] {
        if (runtime_.nowMs() - lastLargeTrafficMs_ >= RELEASE_AFTER_MS) releaseBuffers();
        noteTraffic(false);  // again later while something is still large (a message half received)
    }));
}

void PosixTcpSocket::releaseBuffers() {
    const std::size_t before = bufferCapacity();
    input_.release(KEEP_BUFFER_BYTES);
    // Only an empty buffer is replaced, since the swap throws its content away; clear alone would
    // keep the capacity.
    if (unflushed_.empty() && unflushed_.capacity() > KEEP_BUFFER_BYTES) std::vector<uint8_t>().swap(unflushed_);
    if (outgoing_.empty() && outgoing_.capacity() > KEEP_BUFFER_BYTES) std::vector<uint8_t>().swap(outgoing_);
    // The messages made of these bytes have been freed by now as well: the
    // heap gives all of it back together.
    if (bufferCapacity() < before) memory::trim();
}

}  // namespace plat
