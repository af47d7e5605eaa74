#pragma once
// The client's one link to the device store's billing: it registers the
// chip products, sets billing up with the store's public key, loads the
// product details the coin store shows, starts purchases, handles every
// purchase state the store reports, and hands each purchase on through
// `purchased` so that the game server credits it.
//
// No purchase is lost: a purchase that reached the purchased state is kept
// with its proof and its player in the store "myPurchases" and left
// unfinished with the device store until the server's credit has answered
// with success; only then is it finished with the store. A purchase is
// credited only while its own player is signed in; one made for another
// player waits for that player's next sign-in. A credit that failed is sent
// again in the run after a growing pause (the player is told once that the
// chips are on their way), and after the next set-up and sign-in; a store
// transaction is credited once however often it is reported.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/device/billing/Billing.h"
#include "social/store/PurchaseLedger.h"

namespace okey {

class InApppPurchase {
public:
    static constexpr std::array<const char*, 8> PRODUCT_IDS = {
        "com.brevalon.50k",  "com.brevalon.300k", "com.brevalon.1m800k",        "com.brevalon.10m",
        "com.brevalon.50m",  "com.brevalon.200m", "com.brevalon.special.coin1", "com.brevalon.sale.coin1",
    };
    static inline const std::string WAITING_NOTICE = "Markete Bağlanılıyor.Lütfen Bekleyiniz...";
    static inline const std::string FINISH_FAILED_TOAST = "Ürün alınamadı lütfen tekrar deneyiniz";
    static inline const std::string PRODUCTS_FAILED_TOAST = "Mağaza yüklenemedi";
    // A purchase the store never reports on frees the taps after this long.
    static constexpr int64_t PURCHASE_TIMEOUT_MS = 60000;
    // The pause before a failed credit is sent again, doubled each time up to the longest.
    static constexpr int64_t RETRY_FIRST_MS = 5000;
    static constexpr int64_t RETRY_LONGEST_MS = 300000;
    static constexpr double CHIPS_ON_THEIR_WAY_MS = 4000;

    // Whether the device's store can sell anything.
    static bool isSupported();
    // Once, at start-up: nothing where billing is not supported.
    static void init(const std::string& storePublicKey);
    static bool isInitialised();

    // A coin-store pack: the waiting notice, then the store's purchase.
    static void buyItem(const std::string& productId);
    // A campaign offer's product: the store's purchase without a notice.
    static void buyOffer(const std::string& productId);
    // A purchase asked for and not yet ended by the store (any end state it
    // reports, or PURCHASE_TIMEOUT_MS without a report); further taps are
    // ignored meanwhile.
    static bool purchaseInFlight();
    // Earlier purchases: they come back in the state restored and are finished.
    static void restore();

    // The store's details of the products, once loaded.
    static const std::vector<plat::BillingProduct>& PURCHASE_ITEMS();

    // Every purchase to credit, each time its credit is to be sent; the
    // credit answers through creditConfirmed or creditFailed.
    static plat::Signal<const StorePurchase&>& purchased();
    static void creditConfirmed(const std::string& key);
    static void creditFailed(const std::string& key);
    // Hands on again every purchase of the signed-in player whose credit has
    // not been confirmed and is not on its way; nothing before init or
    // without a sign-in. A purchase whose player is not known yet becomes the
    // signed-in player's.
    static void resendUnconfirmed();
    // The signed-in player's `_id`; empty while nobody is signed in.
    static std::string signedInPlayer();
    // A failed credit's next try is waiting on the clock.
    static bool retryPending(const std::string& key);

    // The product's count of purchases waiting for their credit, one fewer.
    static void consumeProduct(const std::string& productId);

    // Forgets everything of this run (tests, as at a restart).
    static void shutdown();

private:
    static void purchase(const std::string& productId, bool notice);
};

}  // namespace okey
