#pragma once
// The purchase credit: for every purchase the purchase service hands on,
// the server is asked to check the store's proof and credit the chips
// (POST "api/users/inapp"). A success counts the purchase in the campaign
// counters and confirms the credit to the purchase service, which then
// finishes the purchase with the store; 1000 ms later, while the purchase's
// player is still the one signed in, the stored chips take the server's
// balance (the stored user's one write, which every view of the chips
// follows) and, when the player is in the lobby, every pop-up goes and the
// lobby is built anew. A refusal or a failure leaves the purchase to the
// purchase service, which sends it again after a pause.

#include <cstddef>
#include <cstdint>

#include "social/store/PurchaseLedger.h"

namespace okey {

class InAppCredit {
public:
    static constexpr int64_t APPLY_DELAY_MS = 1000;

    // Credits every purchase the purchase service hands on (once; again after uninstall).
    static void install();
    static void uninstall();

    // One credit request; a second one for a purchase whose credit is on its way is not sent.
    static void sendInAppData(const StorePurchase& purchase);
    // Credit requests on their way.
    static std::size_t requestsPending();
    // Successes waiting for their 1000 ms.
    static std::size_t appliesPending();
};

}  // namespace okey
