#pragma once
// The HTTP client over libcurl's multi interface, driven from the runtime's
// network phase: no threads of ours, and every outcome on the loop.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/net/HttpClient.h"

namespace plat {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient(Runtime& runtime, HttpSettings settings);
    ~CurlHttpClient() override;

    HttpRequestHandle send(HttpRequest request, Done done) override;

    std::size_t activeCount() const { return transfers_.size(); }

    // Whether a plain http URL may be used: its origin must be a configured one.
    static bool plainHttpAllowed(const std::string& origin, const std::vector<std::string>& allowed);

private:
    struct Transfer;

    void poll();
    void addWaitDescriptors(std::vector<pollfd>& fds, std::optional<int64_t>& until);
    // Hands a finished transfer's outcome to its caller (unless cancelled).
    void finish(Transfer* t, HttpResponse response);
    void remove(Transfer* t);
    void failLater(std::shared_ptr<bool> live, Done done, std::string why);

    Runtime& runtime_;
    HttpSettings settings_;
    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    ScopedConnection networkHook_;
    ScopedConnection waitHook_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
