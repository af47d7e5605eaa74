#pragma once
// The client's one link to the device store's billing: it registers the
// chip products, sets billing up with the store's public key, loads the
// product details the coin store shows, starts purchases, handles every
// purchase state the store reports, and hands each purchase on through
// `purchased` so that the game server credits it.
//
// No purchase is lost: a purchase that reached the purchased state is kept
// with its proof in the store "myPurchases" and left unfinished with the
// device store until the server's credit has answered with success; a
// credit that failed is sent again after the next set-up and sign-in; a
// store transaction is credited once however often it is reported; only
// then is it finished with the store.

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

    // Whether the device's store can sell anything.
    static bool isSupported();
    // Once, at start-up: nothing where billing is not supported.
    static void init(const std::string& storePublicKey);
    static bool isInitialised();

    // A coin-store pack: the waiting notice, then the store's purchase.
    static void buyItem(const std::string& productId);
    // A campaign offer's product: the store's purchase without a notice.
    static void buyOffer(const std::string& productId);
    // A purchase asked for and not yet ended by the store; further taps are ignored meanwhile.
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
    // Hands on again every purchase whose credit has not been confirmed and
    // is not on its way; nothing before init or without a sign-in.
    static void resendUnconfirmed();

    // The product's count of purchases waiting for their credit, one fewer.
    static void consumeProduct(const std::string& productId);

    // Forgets everything of this run (tests, as at a restart).
    static void shutdown();

private:
    static void purchase(const std::string& productId, bool notice);
};

}  // namespace okey
