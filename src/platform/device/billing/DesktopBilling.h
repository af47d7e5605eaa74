#pragma once
// Store billing on a desktop: there is no device store here. It says so,
// and every request ends in a failure on the loop; a purchase is reported
// as not allowed, never as made.

#include <functional>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/device/billing/Billing.h"

namespace plat {

class DesktopBilling : public Billing {
public:
    static constexpr const char* NOT_AVAILABLE = "store billing is not available on this device";

    bool isSupported() const override { return false; }
    void setup(const std::string& publicKey) override;
    void queryProducts(const std::vector<std::string>& productIds) override;
    void purchase(const std::string& productId) override;
    void finish(const BillingPurchase& purchase) override;
    void restore() override;
    std::vector<BillingPurchase> unfinishedPurchases() const override { return {}; }

private:
    void later(std::function<void()> fn);

    std::vector<ScopedTimer> pending_;
};

}  // namespace plat
