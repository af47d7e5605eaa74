/*
 * Serves HTTP/1.1 to tests over real sockets, with one accepting thread and one worker thread per
 * connection. A worker reads a request into a buffer, parses it, records it, asks the handler for
 * a reply and then answers, stalls or closes, and loops while the connection is kept alive. The
 * request log, the handler and the worker list share one mutex, and a condition variable signals
 * both new requests and shutdown. Stopping sets a flag that the accept loop and the workers watch,
 * then joins them all.
 */
#include "support/LocalHttpServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <strings.h>

namespace okey::test {

namespace {

std::string reasonFor(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Comparing sizes first keeps strncasecmp inside both views, which need not end in a null
// character.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Parses the head (request line and headers); false when malformed.
bool parseHead(std::string_view head, RecordedRequest& r) {
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4, the path is "/a" and the query "b=1". Using the first and last space leaves any extra
    // spaces inside the target. A line with fewer than two spaces is rejected.
    auto lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    auto sp1 = line.find(' ');
    auto sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    r.method = std::string(line.substr(0, sp1));
    r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    auto q = r.target.find('?');
    r.path = r.target.substr(0, q);
    r.query = q == std::string::npos ? "" : r.target.substr(q + 1);
    // With no line break there are no headers, and starting at the end skips the loop.
    size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        // The last header has no line break, because the caller cuts the head off before the blank
        // line.
        if (end == std::string_view::npos) end = head.size();
        std::string_view h = head.substr(pos, end - pos);
        pos = end + 2;
        if (h.empty()) continue;
        auto colon = h.find(':');
        if (colon == std::string_view::npos) return false;
        r.headers.emplace_back(std::string(h.substr(0, colon)), trim(h.substr(colon + 1)));
    }
    return true;
}

}  // namespace

// A '%' without two hex digits after it is copied as it stands, so "100%" stays "100%" while
// "x%20y" becomes "x y".
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

Fields parseUrlEncoded(std::string_view text) {
    Fields out;
    size_t pos = 0;
    // Each round moves pos one past the next '&' or the end, so the loop stops at size + 1. Empty
    // pairs, as in "a=1&&b=2", are dropped, and a name without '=' gets an empty value.
    while (pos <= text.size() && !text.empty()) {
        auto amp = text.find('&', pos);
        if (amp == std::string_view::npos) amp = text.size();
        std::string_view pair = text.substr(pos, amp - pos);
        if (!pair.empty()) {
            // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its name
            // or value. Only the first '=' splits: "a=b=c" gives "a" and "b=c".
            auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(percentDecode(pair), "");
            else
                out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        pos = amp + 1;
    }
    return out;
}

// The first match wins when a header is repeated. An empty result can also mean a header sent with
// no value; hasHeader tells the two apart.
std::string RecordedRequest::header(std::string_view name) const {
    for (auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return "";
}

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return iequals(h.first, name); });
}

HttpReply HttpReply::text(int status, std::string body, std::string contentType) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

LocalHttpServer::LocalHttpServer(Handler handler, std::optional<TlsServerConfig> tls) : handler_(std::move(handler)) {
    if (tls) tls_ = makeServerTlsContext(*tls);
    // The thread starts last because it passes tls_ to the workers, so the context has to be in
    // place before the first connection.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() { stop(); }

std::string LocalHttpServer::origin() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::string LocalHttpServer::url(std::string_view pathAndQuery) const { return origin() + std::string(pathAndQuery); }

void LocalHttpServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<RecordedRequest> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LocalHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::optional<RecordedRequest> LocalHttpServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

// The count covers the server's whole life, so a test that waits for one more request must ask for
// the current count plus one. A request counts once it is recorded, which is before its reply is
// sent.
bool LocalHttpServer::waitForRequests(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= n; });
}

void LocalHttpServer::stop() {
    // Only the first call does the work, so the destructor may follow an explicit stop(). A
    // handler must not call it, since it would join its own thread.
    if (stopping_.exchange(true)) return;
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    // The accept loop has ended, so no more workers can be added. They are joined without the lock
    // because a worker may still need it to record a request.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    listener_.close();
}

bool LocalHttpServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    // The condition variable is also notified for each new request, so the predicate keeps such a
    // wake-up from cutting the delay short.
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
    return !stopping_;
}

void LocalHttpServer::acceptLoop() {
    while (!stopping_) {
        const int fd = listener_.accept(20);
        if (fd < 0) continue;
        // Counted before the TLS handshake, so a connection that fails it is included.
        ++connections_;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalHttpServer::serve(int fd) {
    ServerStream stream(fd, tls_, stopping_);
    if (!stream.handshake()) return;
    // Lives across requests: bytes read beyond one request stay here and begin the next.
    std::string buffer;
    for (;;) {
        // Head.
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            auto io = stream.readSome(buffer, -1);
            if (io != ServerStream::Io::Ok) {
                // A client that closes an idle connection after its last reply is counted too.
                if (io == ServerStream::Io::Eof || io == ServerStream::Io::Error) ++disconnects_;
                return;
            }
        }
        RecordedRequest req;
        if (!parseHead(std::string_view(buffer).substr(0, headEnd), req)) {
            stream.writeAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        buffer.erase(0, headEnd + 4);
        // A client that sends this header may hold back its body until the interim reply arrives.
        if (iequals(req.header("Expect"), "100-continue")) stream.writeAll("HTTP/1.1 100 Continue\r\n\r\n");

        // Body: Content-Length or chunked.
        auto readMore = [&] {
            auto io = stream.readSome(buffer, -1);
            if (io == ServerStream::Io::Eof || io == ServerStream::Io::Error) ++disconnects_;
            return io == ServerStream::Io::Ok;
        };
        if (iequals(req.header("Transfer-Encoding"), "chunked")) {
            for (;;) {
                size_t eol;
                while ((eol = buffer.find("\r\n")) == std::string::npos)
                    if (!readMore()) return;
                // For "5\r\nhello\r\n" eol is 1 and size 5, so 1 + 2 + 5 + 2 = 10 bytes are needed
                // and the data starts at 3. Parsing stops at the first character that is not a hex
                // digit, which skips a chunk extension after ';'. The chunk of size 0 ends the
                // body.
                const size_t size = std::strtoul(buffer.substr(0, eol).c_str(), nullptr, 16);
                while (buffer.size() < eol + 2 + size + 2)
                    if (!readMore()) return;
                req.body += buffer.substr(eol + 2, size);
                buffer.erase(0, eol + 2 + size + 2);
                if (size == 0) break;
            }
        } else if (auto cl = req.header("Content-Length"); !cl.empty()) {
            const size_t size = std::strtoul(cl.c_str(), nullptr, 10);
            while (buffer.size() < size)
                if (!readMore()) return;
            req.body = buffer.substr(0, size);
            buffer.erase(0, size);
        }

        Handler handler;
        {
            // The handler is copied and then called without the lock, so a slow one does not hold
            // up other connections, and it may itself call requests() or setHandler().
            std::lock_guard lock(mutex_);
            requests_.push_back(req);
            handler = handler_;
        }
        changed_.notify_all();
        HttpReply reply = handler ? handler(req) : HttpReply::text(200, "");

        if (reply.action == HttpReply::Action::Close) {
            stream.close();
            return;
        }
        if (reply.action == HttpReply::Action::Never) {
            // Hold on until the client gives up or the server stops.
            std::string ignored;
            for (;;) {
                auto io = stream.readSome(ignored, -1);
                if (io == ServerStream::Io::Ok) continue;
                if (io == ServerStream::Io::Eof || io == ServerStream::Io::Error) ++disconnects_;
                return;
            }
        }
        if (reply.delayMs > 0 && !pause(reply.delayMs)) return;

        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonFor(reply.status) + "\r\n";
        bool closeAfter = iequals(req.header("Connection"), "close");
        for (auto& [k, v] : reply.headers) {
            if (iequals(k, "Connection") && iequals(v, "close")) closeAfter = true;
            out += k + ": " + v + "\r\n";
        }
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        // A HEAD reply keeps the Content-Length of the body it leaves out.
        if (req.method != "HEAD") out += reply.body;
        if (stream.writeAll(out) != ServerStream::Io::Ok) return;
        if (closeAfter) {
            stream.close();
            return;
        }
    }
}

}  // namespace okey::test
