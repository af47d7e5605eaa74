/*
 * Checks the billing service used where there is no store. Listeners on its signals record short
 * event names, requests are made, and the runtime is then advanced to deliver the answers. The
 * second test swaps the process-wide billing instance and puts it back.
 */
#include "platform/device/billing/DesktopBilling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"

namespace {

using plat::BillingPurchase;
using plat::PurchaseState;

// The desktop has no store: it says so and never reports anything bought,
// and every answer comes on the loop, not inside the call.
TEST(DesktopBilling, ReportsNoSupportAndFailsEveryRequestLater) {
    plat::ManualClock clock;
    // The requests queue their answers on this runtime, so it has to exist before they are made.
    plat::Runtime runtime{clock};
    plat::DesktopBilling billing;
    EXPECT_FALSE(billing.isSupported());
    EXPECT_TRUE(billing.unfinishedPurchases().empty());

    std::vector<std::string> events;
    plat::ConnectionBag bag;
    bag += billing.setupSucceeded.add([&] { events.push_back("setup ok"); });
    bag += billing.setupFailed.add([&](const std::string&) { events.push_back("setup failed"); });
    bag += billing.productsLoaded.add([&](const auto&) { events.push_back("products"); });
    bag += billing.productsFailed.add([&](const std::string&) { events.push_back("products failed"); });
    bag += billing.purchasesUpdated.add([&](const std::vector<BillingPurchase>& list) {
        // A refused purchase arrives as an ordinary update with its own state, not through a
        // failure signal, so the state's name is logged too.
        for (const auto& p : list)
            events.push_back(p.productId + " " + std::string(plat::purchaseStateName(p.state)));
    });
    bag += billing.finishSucceeded.add([&](const BillingPurchase&) { events.push_back("finished"); });
    bag += billing.finishFailed.add([&](const auto&, const std::string&) { events.push_back("finish failed"); });
    bag += billing.restoreSucceeded.add([&] { events.push_back("restored"); });
    bag += billing.restoreFailed.add([&](const std::string&) { events.push_back("restore failed"); });

    billing.setup("key");
    billing.queryProducts({"com.brevalon.50k"});
    billing.purchase("com.brevalon.50k");
    billing.finish(BillingPurchase{"com.brevalon.50k", "t1", PurchaseState::Purchased, {}});
    billing.restore();
    // Nothing may arrive inside the calls, so a caller can finish its own work before it handles
    // an answer.
    EXPECT_TRUE(events.empty());
    runtime.advance(1);
    // The answers keep the order of the requests.
    EXPECT_EQ(events, (std::vector<std::string>{"setup failed", "products failed", "com.brevalon.50k not allowed",
                                                "finish failed", "restore failed"}));
}

TEST(DesktopBilling, IsTheServiceUntilAnotherIsSet) {
    EXPECT_FALSE(plat::Billing::instance().isSupported());
    plat::DesktopBilling other;
    plat::Billing::setInstance(&other);
    EXPECT_EQ(&plat::Billing::instance(), &other);
    // The replacement is a local object, so it must be unset before the test ends or the global
    // would point to a dead one.
    plat::Billing::setInstance(nullptr);
    EXPECT_NE(&plat::Billing::instance(), &other);
}

}  // namespace
