#pragma once
// Owns one REST request: destroying or cancelling it stops the transfer and
// guarantees no handler of the request runs afterwards.

#include <memory>
#include <utility>

#include "platform/net/HttpClient.h"

namespace okey {

class URLLoaderHandle {
public:
    URLLoaderHandle() = default;
    URLLoaderHandle(std::shared_ptr<bool> live, plat::HttpRequestHandle transfer)
        : live_(std::move(live)), transfer_(std::move(transfer)) {}
    URLLoaderHandle(const URLLoaderHandle&) = delete;
    URLLoaderHandle& operator=(const URLLoaderHandle&) = delete;
    URLLoaderHandle(URLLoaderHandle&&) noexcept = default;
    URLLoaderHandle& operator=(URLLoaderHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            live_ = std::move(other.live_);
            transfer_ = std::move(other.transfer_);
        }
        return *this;
    }
    ~URLLoaderHandle() { cancel(); }

    void cancel() {
        if (live_) *live_ = false;
        live_.reset();
        transfer_.cancel();
    }
    // True until a handler has been called or the request was cancelled.
    bool pending() const { return live_ && *live_; }
    // Lets the request run to its end with no owner (a report nobody waits on).
    void detach() {
        live_.reset();
        transfer_.detach();
    }

private:
    std::shared_ptr<bool> live_;
    plat::HttpRequestHandle transfer_;
};

}  // namespace okey
