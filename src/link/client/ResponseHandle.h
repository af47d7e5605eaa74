#pragma once
// What a send with a subscription gives back: the outcome of the write and
// the subscription's lifetime. The subscription waits while the handle lives
// (and the client does); dropping the handle withdraws it, so a released
// screen's callback never runs.

#include <memory>
#include <utility>

#include "link/client/ResponseSubscription.h"
#include "link/websocket/WebSocketTypes.h"

namespace okey {

namespace detail {
struct PendingResponse {
    ResponseSubscription subscription;
    bool waiting = true;  // false once fired (without `always`) or withdrawn
};
}  // namespace detail

class ResponseHandle {
public:
    ResponseHandle() = default;
    ResponseHandle(const ResponseHandle&) = delete;
    ResponseHandle& operator=(const ResponseHandle&) = delete;
    ResponseHandle(ResponseHandle&& o) noexcept : entry_(std::move(o.entry_)), result_(o.result_) { o.entry_.reset(); }
    ResponseHandle& operator=(ResponseHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            entry_ = std::move(o.entry_);
            o.entry_.reset();
            result_ = o.result_;
        }
        return *this;
    }
    ~ResponseHandle() { cancel(); }

    // Withdraws the subscription if it still waits.
    void cancel() {
        if (auto e = entry_.lock()) e->waiting = false;
        entry_.reset();
    }
    // Registered and not yet fired (or `always`).
    bool waiting() const {
        auto e = entry_.lock();
        return e && e->waiting;
    }
    transport::SendResult sendResult() const { return result_; }
    bool sent() const { return result_ == transport::SendResult::Sent; }

private:
    friend class ZelkWSocketClient;
    ResponseHandle(std::weak_ptr<detail::PendingResponse> entry, transport::SendResult result)
        : entry_(std::move(entry)), result_(result) {}

    std::weak_ptr<detail::PendingResponse> entry_;
    transport::SendResult result_ = transport::SendResult::Dropped;
};

}  // namespace okey
