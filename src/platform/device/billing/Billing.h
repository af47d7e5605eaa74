#pragma once
// The device store's in-app billing: set-up with the store's public key,
// product details, purchases and their states, the store's proof of each
// purchase, finishing a purchase, restore, and the purchases the store still
// holds unfinished. Every outcome arrives later, on the loop, through the
// signals; nothing is answered inside the call that asked. A device without
// a store says so (isSupported false) and never reports a purchase made.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"

namespace plat {

enum class PurchaseState {
    Purchasing, Deferred, Purchased, Failed, Refunded, Restored, Removed, NotAllowed, Cancelled
};

// "purchasing", "deferred", ... "not allowed", "cancelled".
std::string_view purchaseStateName(PurchaseState state);

// A product as the store describes it; the price is formatted by the store.
struct BillingProduct {
    std::string id;
    std::string title;
    std::string price;
    std::string currencySymbol;
    std::string description;
};

// What the store gives as proof of a purchase: the receipt (or purchase
// token) and its signature. The game server checks it with the store.
struct PurchaseProof {
    std::string receipt;
    std::string signature;
};

struct BillingPurchase {
    std::string productId;
    // The store's id of this purchase, the same in every report of it.
    std::string transactionId;
    PurchaseState state = PurchaseState::Purchasing;
    PurchaseProof proof;
};

class Billing {
public:
    virtual ~Billing() = default;

    // False: this device has no store billing; nothing can be bought.
    virtual bool isSupported() const = 0;
    // Later setupSucceeded or setupFailed.
    virtual void setup(const std::string& publicKey) = 0;
    // Later productsLoaded (the details of the ids the store knows) or productsFailed.
    virtual void queryProducts(const std::vector<std::string>& productIds) = 0;
    // Starts the store's purchase; its states arrive through purchasesUpdated.
    virtual void purchase(const std::string& productId) = 0;
    // Tells the store the purchase is handled; later finishSucceeded or finishFailed.
    virtual void finish(const BillingPurchase& purchase) = 0;
    // Earlier purchases come back as updates in the state restored; then
    // restoreSucceeded or restoreFailed.
    virtual void restore() = 0;
    // The purchases the store still holds unfinished; read after a successful set-up.
    virtual std::vector<BillingPurchase> unfinishedPurchases() const = 0;

    Signal<> setupSucceeded;
    Signal<const std::string&> setupFailed;
    Signal<const std::vector<BillingPurchase>&> purchasesUpdated;
    // The store asks whether a purchase begun outside the application may go on.
    Signal<const BillingPurchase&> purchaseShouldBeAdded;
    Signal<const BillingPurchase&> finishSucceeded;
    Signal<const std::vector<BillingPurchase>&, const std::string&> finishFailed;
    Signal<const std::vector<BillingProduct>&> productsLoaded;
    Signal<const std::string&> productsFailed;
    Signal<> restoreSucceeded;
    Signal<const std::string&> restoreFailed;

    // The process's service (set at start-up, or a test store); the
    // desktop's own when none was set.
    static Billing& instance();
    static void setInstance(Billing* service);
};

}  // namespace plat
