/*
 * Turns each billing request into a refusal sent through the matching signal by a zero-delay
 * timer, so callers get the answer after their call has returned.
 */
#include "platform/device/billing/DesktopBilling.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace plat {

void DesktopBilling::later(std::function<void()> fn) {
    // Without a current runtime the request is dropped and no signal follows.
    if (!Runtime::hasCurrent()) return;
    // Timers that have run are cleared here, or the list would grow with every request.
    std::erase_if(pending_, [](const ScopedTimer& t) { return !t.active(); });
    Scheduler& s = Runtime::current().scheduler();
    // Held as a ScopedTimer, a waiting callback is cancelled with this object, whose pointer it
    // captured.
    pending_.emplace_back(s, s.setTimeout(0, std::move(fn)));
}

void DesktopBilling::setup(const std::string&) {
    Logger::info(NOT_AVAILABLE);
    later([this] { setupFailed.dispatch(NOT_AVAILABLE); });
}

void DesktopBilling::queryProducts(const std::vector<std::string>&) {
    later([this] { productsFailed.dispatch(NOT_AVAILABLE); });
}

void DesktopBilling::purchase(const std::string& productId) {
    later([this, productId] {
        BillingPurchase refused;
        refused.productId = productId;
        refused.state = PurchaseState::NotAllowed;
        purchasesUpdated.dispatch({refused});
    });
}

void DesktopBilling::finish(const BillingPurchase& purchase) {
    later([this, purchase] { finishFailed.dispatch({purchase}, NOT_AVAILABLE); });
}

void DesktopBilling::restore() {
    later([this] { restoreFailed.dispatch(NOT_AVAILABLE); });
}

}  // namespace plat
