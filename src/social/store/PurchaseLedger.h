#pragma once
// The local record of store purchases, the store "myPurchases": how many of
// each product reached the purchased state and wait for the server's credit
// (`inventory`), every such purchase with the store's proof and the player it
// was made for until the store has been told it is handled (`pending`), the
// player of each purchase the store has put off (`deferred`), the player who
// asked for a purchase the store did not report on in time (`unreported`,
// by product), and every
// purchase ever credited (`credited`), so that one store transaction is
// credited once however often and however late the store reports it. Every
// change is written through at once; the store's files are replaced
// atomically.
//
// Records written before the player was kept have no `userId`: such a
// purchase is bound to the first player it is sent for, and from then on
// credited to that player only.

#include <optional>
#include <string>
#include <vector>

#include "platform/device/billing/Billing.h"

namespace plat {
class LocalStore;
}

namespace okey {

struct StorePurchase {
    // The purchase's identity in the ledger: the store's transaction id, or
    // a digest of the receipt when the store gave none.
    std::string key;
    std::string productId;
    std::string transactionId;
    plat::PurchaseProof proof;
    // The player (`_id`) the purchase was made for; empty when not known yet.
    std::string userId;
    bool credited = false;

    // The purchase as the store knows it, for finishing.
    plat::BillingPurchase billingPurchase() const;
};

class PurchaseLedger {
public:
    static inline const std::string STORE_NAME = "myPurchases";
    // Empty when the purchase carries nothing to tell it apart by.
    static std::string keyOf(const plat::BillingPurchase& purchase);

    // The named store "myPurchases" of the data folder.
    static plat::LocalStore& store();

    // Creates `inventory` when it is absent.
    static void ensureInventory();
    static int count(const std::string& productId);
    // One more purchase of the product waiting for its credit.
    static void addCount(const std::string& productId);
    // One fewer, never below 0 (an absent count becomes 0).
    static void consume(const std::string& productId);

    static std::optional<StorePurchase> find(const std::string& key);
    // Credited, whether or not the store has been told yet.
    static bool wasCredited(const std::string& key);
    // A purchase that reached the purchased state: kept with its proof and
    // the player it was made for (empty: not known), and counted.
    static StorePurchase record(const plat::BillingPurchase& purchase, const std::string& userId);
    // A purchase whose player was not known is that player's from now on.
    static void bindOwner(const std::string& key, const std::string& userId);
    // The player of a purchase the store put off, until it is recorded.
    static void rememberDeferred(const std::string& transactionId, const std::string& userId);
    static std::string deferredOwner(const std::string& transactionId);
    // A put-off purchase that ended without a purchase (declined, cancelled).
    static void forgetDeferred(const std::string& transactionId);
    // The player who asked for a purchase of the product that the store had
    // not reported on when the taps were taken again, or put off without an
    // id; until its report.
    static void rememberUnreported(const std::string& productId, const std::string& userId);
    static std::string unreportedOwner(const std::string& productId);
    static void forgetUnreported(const std::string& productId);
    // The server credited it: remembered as credited and its count consumed.
    static void markCredited(const std::string& key);
    // The store was told: the record goes (its key stays among the credited for good).
    static void forget(const std::string& key);

    // Waiting for the server's credit, in the order bought.
    static std::vector<StorePurchase> unconfirmed();
    // Credited, not yet finished with the store.
    static std::vector<StorePurchase> creditedUnfinished();

private:
    static std::vector<StorePurchase> pendingWhere(bool credited);
    static void rememberOwner(const char* section, const std::string& key, const std::string& userId);
    static std::string ownerOf(const char* section, const std::string& key);
    static void forgetOwner(const char* section, const std::string& key);
    static void flush();
};

}  // namespace okey
