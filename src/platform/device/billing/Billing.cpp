/*
 * Names purchase states for text output and chooses the process's billing service: the one set, or
 * else a desktop fallback built on first use.
 */
#include "platform/device/billing/Billing.h"

#include "platform/device/billing/DesktopBilling.h"

namespace plat {

namespace {
Billing* g_service = nullptr;
}

std::string_view purchaseStateName(PurchaseState state) {
    switch (state) {
        case PurchaseState::Purchasing: return "purchasing";
        case PurchaseState::Deferred: return "deferred";
        case PurchaseState::Purchased: return "purchased";
        case PurchaseState::Failed: return "failed";
        case PurchaseState::Refunded: return "refunded";
        case PurchaseState::Restored: return "restored";
        case PurchaseState::Removed: return "removed";
        case PurchaseState::NotAllowed: return "not allowed";
        case PurchaseState::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

Billing& Billing::instance() {
    if (g_service) return *g_service;
    static DesktopBilling desktop;
    return desktop;
}

// The service stays the caller's to keep alive; null brings the desktop fallback back.
void Billing::setInstance(Billing* service) { g_service = service; }

}  // namespace plat
