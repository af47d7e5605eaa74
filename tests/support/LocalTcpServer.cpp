/*
 * Runs scripted TCP peers for tests: an accept loop wraps each connection in a peer and gives it a
 * thread. That thread does the handshake, runs the accept script, then alternates between
 * performing queued actions and reading the client's bytes into a log. Calls made on the peer's
 * own thread act on the stream at once, while calls from other threads only queue work or wait on
 * the log. Each peer guards its log and queue with its own mutex, and all of them watch the
 * server's stop flag.
 */
#include "support/LocalTcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace okey::test {

TcpPeer::TcpPeer(int fd, std::shared_ptr<SSL_CTX> tls, const std::atomic<bool>& stopping)
    : stream_(fd, std::move(tls), stopping), stopping_(stopping) {}

// From another thread this returns before anything is written, and the bytes go out only once the
// accept script has returned.
void TcpPeer::send(std::string bytes) {
    Action a{Action::Send, std::move(bytes)};
    if (onOwnThread()) return perform(a);
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(a));
}

void TcpPeer::sendInChunks(std::string bytes, std::size_t chunkSize, int gapMs) {
    // A size of 0 becomes 1, because perform() takes a chunk of 0 to mean one single write.
    Action a{Action::Send, std::move(bytes), chunkSize ? chunkSize : 1, gapMs};
    if (onOwnThread()) return perform(a);
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(a));
}

void TcpPeer::close() {
    Action a{Action::Close, {}};
    if (onOwnThread()) return perform(a);
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(a));
}

void TcpPeer::reset() {
    Action a{Action::Reset, {}};
    if (onOwnThread()) return perform(a);
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(a));
}

std::string TcpPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void TcpPeer::perform(const Action& a) {
    switch (a.kind) {
        case Action::Send:
            if (!a.chunk) {
                stream_.writeAll(a.bytes);
                break;
            }
            // Ten bytes in chunks of 4 go out as 4, 4 and 2, with a pause before the second and
            // third. A stop or a failed write drops the rest.
            for (std::size_t i = 0; i < a.bytes.size() && !stopping_; i += a.chunk) {
                if (i && a.gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.gapMs));
                if (stream_.writeAll(std::string_view(a.bytes).substr(i, a.chunk)) != ServerStream::Io::Ok) break;
            }
            break;
        case Action::Close: stream_.close(); break;
        case Action::Reset: stream_.reset(); break;
    }
}

bool TcpPeer::pump(int sliceMs) {
    if (!stream_.open() || clientClosed_) return false;
    std::string chunk;
    auto io = stream_.readSome(chunk, sliceMs);
    if (io == ServerStream::Io::Ok) {
        {
            std::lock_guard lock(mutex_);
            received_ += chunk;
        }
        changed_.notify_all();
        return true;
    }
    if (io == ServerStream::Io::Eof || io == ServerStream::Io::Error) {
        clientClosed_ = true;
        changed_.notify_all();
        return false;
    }
    // A time-out only means that nothing arrived in this slice, so the stream still counts as
    // alive.
    return io == ServerStream::Io::TimedOut;
}

// The predicate runs with mutex_ held, so it must read received_ directly; calling received()
// would lock the mutex twice.
bool TcpPeer::waitUntil(const std::function<bool()>& pred, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (onOwnThread()) {
        // On its own thread nobody else reads the socket, so the wait has to pump it. The lock is
        // released first because pump() takes it to append.
        auto* self = const_cast<TcpPeer*>(this);
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (pred()) return true;
            }
            if (clientClosed_ || stopping_ || !stream_.open() || std::chrono::steady_clock::now() >= deadline)
                return false;
            self->pump(10);
        }
    }
    std::unique_lock lock(mutex_);
    // The predicate is checked once more after a close or stop, so data that came in just before
    // still counts.
    return changed_.wait_until(lock, deadline, [&] { return pred() || clientClosed_ || stopping_; }) && pred();
}

bool TcpPeer::waitForText(std::string_view needle, int timeoutMs) const {
    return waitUntil([&] { return received_.find(needle) != std::string::npos; }, timeoutMs);
}

// A time-out consumes nothing, so the same bytes can be asked for again.
std::string TcpPeer::take(std::size_t n, int timeoutMs) {
    if (!waitUntil([&] { return received_.size() - consumed_ >= n; }, timeoutMs)) return "";
    std::lock_guard lock(mutex_);
    std::string out = received_.substr(consumed_, n);
    consumed_ += n;
    return out;
}

std::string TcpPeer::takeUntil(std::string_view needle, int timeoutMs) {
    if (!waitUntil([&] { return received_.find(needle, consumed_) != std::string::npos; }, timeoutMs)) return "";
    std::lock_guard lock(mutex_);
    // With "a\nb\n" received and 2 consumed, a needle of "\n" is found at 3, so end is 4 and "b\n"
    // is returned.
    const std::size_t end = received_.find(needle, consumed_) + needle.size();
    std::string out = received_.substr(consumed_, end - consumed_);
    consumed_ = end;
    return out;
}

void TcpPeer::run(const std::function<void(TcpPeer&)>& script) {
    // Set before the script runs, so that its sends and waits are recognised as coming from this
    // thread.
    threadId_ = std::this_thread::get_id();
    if (!stream_.handshake()) {
        handshakeFailed_ = true;
        changed_.notify_all();
        return;
    }
    handshakeDone_ = true;
    if (script) script(*this);
    while (!stopping_) {
        std::deque<Action> batch;
        {
            // The queue is swapped out so that writes and pauses run without the lock and other
            // threads can go on queuing.
            std::lock_guard lock(mutex_);
            batch.swap(actions_);
        }
        for (auto& a : batch) perform(a);
        if (!pump(5) && batch.empty()) {
            // Closed: only queued actions matter now (a write to a closed peer fails quietly).
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
}

LocalTcpServer::LocalTcpServer() : LocalTcpServer(Options{}) {}

LocalTcpServer::LocalTcpServer(Options options) : options_(std::move(options)), listener_(options_.backlog) {
    if (options_.tls) tls_ = makeServerTlsContext(*options_.tls);
    if (options_.acceptConnections) acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalTcpServer::~LocalTcpServer() { stop(); }

void LocalTcpServer::setOnAccept(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

std::size_t LocalTcpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return peers_.size();
}

// Peers stay in the list after they close, so the pointer remains valid until the server is
// destroyed.
TcpPeer* LocalTcpServer::peer(std::size_t i) {
    std::lock_guard lock(mutex_);
    return i < peers_.size() ? peers_[i].get() : nullptr;
}

TcpPeer* LocalTcpServer::waitForPeer(std::size_t i, int timeoutMs) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return peers_.size() > i; });
    return i < peers_.size() ? peers_[i].get() : nullptr;
}

void LocalTcpServer::acceptLoop() {
    while (!stopping_) {
        const int fd = listener_.accept(20);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        peers_.push_back(std::unique_ptr<TcpPeer>(new TcpPeer(fd, tls_, stopping_)));
        TcpPeer* p = peers_.back().get();
        // The script is copied here, so setOnAccept() affects only connections accepted later.
        threads_.emplace_back([p, script = script_] { p->run(script); });
        changed_.notify_all();
    }
}

bool LocalTcpServer::saturateBacklog() {
    if (options_.acceptConnections) return false;
    // Linux queues backlog+1 connections and then drops further handshakes.
    for (int i = 0; i < 64; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Kept open until stop(), including the connect that hangs.
        fillers_.push_back(fd);
        pollfd p{fd, POLLOUT, 0};
        // With the default backlog of 16, 17 connects complete and the 18th gets no answer within
        // 200 ms.
        if (::poll(&p, 1, 200) == 0) return true;  // this one hangs: the queue is full
    }
    return false;
}

void LocalTcpServer::stop() {
    if (stopping_.exchange(true)) return;
    // Once the accept loop has ended, peers_ no longer changes and can be walked below without the
    // lock.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& p : peers_) p->changed_.notify_all();
    for (auto& t : threads) t.join();
    for (int fd : fillers_) ::close(fd);
    fillers_.clear();
    listener_.close();
}

}  // namespace okey::test
