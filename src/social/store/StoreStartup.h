#pragma once
// What start-up calls of the store and the campaign counters, in this order:
// countStart as the very first step, startBilling with the services, and
// signedIn after every sign-in (stored token, guest or social).

#include <string>

namespace okey {

class StoreStartup {
public:
    // One more application start in the campaign counters; from here on the
    // counters copy the stored chips after every write of the stored user.
    static void countStart();
    // Store billing set up with the store's public key where the device has
    // it, and every purchase credited through the server.
    static void startBilling(const std::string& storePublicKey);
    // The chips at sign-in for the counters, and the signed-in player's
    // credits that did not reach the server earlier are sent again.
    static void signedIn();
};

}  // namespace okey
