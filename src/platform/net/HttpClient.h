#pragma once
// HTTP requests polled by the loop. A request always ends (time-outs), its
// outcome is delivered on the loop, and a cancelled request calls nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class Runtime;

enum class HttpMethod { Get, Post, Put };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // URL-encoded: in the query for GET, as an
    // application/x-www-form-urlencoded body for POST and PUT.
    std::vector<std::pair<std::string, std::string>> variables;
    std::string accept;  // the Accept header; empty = none
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResponse {
    int status = 0;             // the HTTP status; 0 when no reply arrived
    std::string body;           // the reply body as text
    bool networkError = false;  // no reply: refused, time-out, TLS, refused scheme
    std::string error;          // why, when networkError
};

struct HttpSettings {
    int64_t connectTimeoutMs = 10000;
    int64_t totalTimeoutMs = 30000;
    // Origins ("http://127.0.0.1:3000") that may be reached over plain http;
    // everything else must be https with a verified certificate.
    std::vector<std::string> plainHttpOrigins;
    std::string caFile;  // a CA bundle instead of the system store (tests)
};

// Cancels its request when destroyed; the owner holds it.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    HttpRequestHandle(HttpRequestHandle&&) noexcept = default;
    HttpRequestHandle& operator=(HttpRequestHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            live_ = std::move(o.live_);
        }
        return *this;
    }
    ~HttpRequestHandle() { cancel(); }

    void cancel() {
        if (live_) *live_ = false;
        live_.reset();
    }
    // True until the request completed or was cancelled.
    bool pending() const { return live_ && *live_; }
    // Lets the request run to its end without an owner (fire and forget).
    void detach() { live_.reset(); }

private:
    std::shared_ptr<bool> live_;
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    virtual HttpRequestHandle send(HttpRequest request, Done done) = 0;

    // The process's client (set at start-up, or a fake in tests).
    static HttpClient& instance();
    static bool hasInstance();
    static void setInstance(HttpClient* client);

    // The real client on the runtime's network phase.
    static std::unique_ptr<HttpClient> create(Runtime& runtime, HttpSettings settings);
};

}  // namespace plat
