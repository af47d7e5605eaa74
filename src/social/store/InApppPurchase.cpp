#include "social/store/InApppPurchase.h"

#include <algorithm>
#include <map>
#include <set>

#include "link/rest/URLLoaderInline.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/toast/Toast.h"
#include "social/store/StoreTexts.h"

namespace okey {

namespace {

using plat::BillingPurchase;
using plat::PurchaseState;

constexpr double DEFERRED_TOAST_MS = 5000;

struct State {
    plat::Billing* billing = nullptr;
    bool initialised = false;
    bool setUp = false;
    plat::ConnectionBag connections;
    std::vector<plat::BillingProduct> items;
    // The product of the purchase asked for and not yet ended by the store,
    // the player who asked, and the wait for a report.
    std::string inFlight;
    std::string inFlightBuyer;
    bool inFlightActive = false;
    plat::ScopedTimer inFlightTimeout;
    // Keys whose credit is on its way.
    std::set<std::string> crediting;
    // Failed credits: how often they failed in this run, and the next try.
    struct Retry {
        int failures = 0;
        plat::ScopedTimer timer;
    };
    std::map<std::string, Retry> retries;
    // Purchases whose player was told the chips are on their way.
    std::set<std::string> told;
    // Keys asked to be finished, not yet answered.
    std::set<std::string> finishing;
    // Keys whose failed finish was tried once more.
    std::set<std::string> finishRetried;
    plat::Signal<const StorePurchase&> purchased;
};

State& state() {
    static State s;
    return s;
}

bool signedIn() {
    const nlohmann::json& globals = URLLoaderInline::globalData();
    auto it = globals.find("token");
    return it != globals.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

void hideIndicator() { Toast::getInstance().hideIndicator(); }

// The player a reported purchase was made for: the one who asked for the
// purchase under way, the one who asked for a purchase the store put off,
// the one who asked for one the store did not report on in time (`late`
// says so), else whoever is signed in (empty: not known yet).
std::string ownerOf(const BillingPurchase& p, bool* late = nullptr) {
    State& s = state();
    if (late) *late = false;
    if (s.inFlightActive && !s.inFlightBuyer.empty() && (p.productId.empty() || p.productId == s.inFlight))
        return s.inFlightBuyer;
    if (auto deferred = PurchaseLedger::deferredOwner(p.transactionId); !deferred.empty()) return deferred;
    if (auto buyer = PurchaseLedger::unreportedOwner(p.productId); !buyer.empty()) {
        if (late) *late = true;
        return buyer;
    }
    return InApppPurchase::signedInPlayer();
}

// Whatever the report names: a store may leave the product out or name
// another, and the purchase under way has ended all the same.
void endInFlight() {
    State& s = state();
    s.inFlightActive = false;
    s.inFlight.clear();
    s.inFlightBuyer.clear();
    s.inFlightTimeout.cancel();
}

void finishWithStore(const BillingPurchase& p) {
    State& s = state();
    const std::string key = PurchaseLedger::keyOf(p);
    if (!s.billing || !s.setUp || s.finishing.count(key)) return;
    s.finishing.insert(key);
    s.billing->finish(p);
}

void sendCredit(StorePurchase p) {
    State& s = state();
    if (s.crediting.count(p.key)) return;
    const std::string player = InApppPurchase::signedInPlayer();
    if (player.empty()) return;  // sent again after the sign-in
    if (p.userId.empty()) {
        // Kept before its player was known: the signed-in player's from now on, and nobody else's.
        PurchaseLedger::bindOwner(p.key, player);
        p.userId = player;
        plat::Logger::info("store purchase " + p.key + ": bound to the signed-in player");
    } else if (p.userId != player) {
        return;  // another player's: sent at that player's next sign-in
    }
    if (!s.purchased.hasListeners()) {
        plat::Logger::warning("store purchase: nothing credits purchases");
        return;
    }
    if (auto it = s.retries.find(p.key); it != s.retries.end()) it->second.timer.cancel();
    s.crediting.insert(p.key);
    s.purchased.dispatch(p);
}

void retry(const std::string& key) {
    auto p = PurchaseLedger::find(key);
    if (!p || p->credited) {
        state().retries.erase(key);
        return;
    }
    sendCredit(*p);
}

void onPurchased(const BillingPurchase& p, const std::string& owner) {
    const std::string key = PurchaseLedger::keyOf(p);
    if (key.empty() || p.productId.empty()) {
        // Nothing to credit it by: left with the store, which reports it again.
        plat::Logger::error("store purchase: a purchased product without id or proof was left unfinished");
        return;
    }
    if (PurchaseLedger::wasCredited(key)) {
        finishWithStore(p);
        return;
    }
    if (auto known = PurchaseLedger::find(key)) {
        sendCredit(*known);
        return;
    }
    sendCredit(PurchaseLedger::record(p, owner));
}

void handle(const BillingPurchase& p) {
    switch (p.state) {
        case PurchaseState::Purchasing: return;
        case PurchaseState::Deferred: {
            bool late = false;
            const std::string owner = ownerOf(p, &late);
            if (!p.transactionId.empty()) {
                PurchaseLedger::rememberDeferred(p.transactionId, owner);
                if (late) PurchaseLedger::forgetUnreported(p.productId);
            } else {
                // No id to know its approval by: the product's report to come is the asker's.
                PurchaseLedger::rememberUnreported(p.productId, owner);
            }
            endInFlight();
            hideIndicator();
            Toast::getInstance().show(StoreTexts::inLanguage(StoreTexts::WAITING_FOR_APPROVAL), DEFERRED_TOAST_MS);
            return;
        }
        case PurchaseState::Purchased: {
            const std::string owner = ownerOf(p);
            endInFlight();
            hideIndicator();
            onPurchased(p, owner);
            return;
        }
        case PurchaseState::Failed:
        case PurchaseState::Refunded:
        case PurchaseState::Restored:
        case PurchaseState::Removed:
        case PurchaseState::NotAllowed:
        case PurchaseState::Cancelled: {
            bool late = false;
            ownerOf(p, &late);
            // A restore brings back old purchases, not the one still awaited.
            if (late && p.state != PurchaseState::Restored) PurchaseLedger::forgetUnreported(p.productId);
            endInFlight();
            hideIndicator();
            PurchaseLedger::forgetDeferred(p.transactionId);
            finishWithStore(p);
            return;
        }
    }
}

// The purchases the store still holds from earlier: the purchased ones are
// credited (or, when credited already, finished), ended ones finished.
void reconcile(const std::vector<BillingPurchase>& unfinished) {
    std::set<std::string> held;
    for (const auto& p : unfinished) {
        held.insert(PurchaseLedger::keyOf(p));
        if (p.state == PurchaseState::Purchased) onPurchased(p, ownerOf(p));
        else if (p.state != PurchaseState::Purchasing && p.state != PurchaseState::Deferred) finishWithStore(p);
    }
    // Credited records the store no longer holds were finished before a restart.
    for (const auto& p : PurchaseLedger::creditedUnfinished())
        if (!held.count(p.key)) PurchaseLedger::forget(p.key);
}

void onSetupSucceeded() {
    State& s = state();
    s.setUp = true;
    s.billing->queryProducts(std::vector<std::string>(InApppPurchase::PRODUCT_IDS.begin(),
                                                      InApppPurchase::PRODUCT_IDS.end()));
    reconcile(s.billing->unfinishedPurchases());
    InApppPurchase::resendUnconfirmed();
}

void onFinishSucceeded(const BillingPurchase& p) {
    State& s = state();
    const std::string key = PurchaseLedger::keyOf(p);
    s.finishing.erase(key);
    s.finishRetried.erase(key);
    if (PurchaseLedger::wasCredited(key)) PurchaseLedger::forget(key);
}

void onFinishFailed(const std::vector<BillingPurchase>& list, const std::string& why) {
    State& s = state();
    hideIndicator();
    plat::Logger::warning("store purchase: finishing failed: " + why);
    for (const auto& p : list) s.finishing.erase(PurchaseLedger::keyOf(p));
    if (list.empty()) return;
    const BillingPurchase& first = list.front();
    const std::string key = PurchaseLedger::keyOf(first);
    // Once more, not for ever: a purchase the store will not finish now comes back at the next set-up.
    if (!s.finishRetried.count(key)) {
        s.finishRetried.insert(key);
        finishWithStore(first);
    }
    // A credited purchase has its chips; telling the player to buy again would be wrong.
    if (!PurchaseLedger::wasCredited(key)) Toast::getInstance().show(InApppPurchase::FINISH_FAILED_TOAST, 3000);
}

}  // namespace

bool InApppPurchase::isSupported() { return plat::Billing::instance().isSupported(); }

bool InApppPurchase::isInitialised() { return state().initialised; }

void InApppPurchase::init(const std::string& storePublicKey) {
    State& s = state();
    if (s.initialised) return;
    plat::Billing& billing = plat::Billing::instance();
    if (!billing.isSupported()) {
        plat::Logger::info("store billing is not supported here");
        return;
    }
    s.billing = &billing;
    s.initialised = true;
    if (!storePublicKey.empty()) plat::Logger::addSecret(storePublicKey);
    s.connections += billing.setupSucceeded.add([] { onSetupSucceeded(); });
    s.connections += billing.setupFailed.add(
        [](const std::string& why) { plat::Logger::warning("store billing set-up failed: " + why); });
    s.connections += billing.purchasesUpdated.add([](const std::vector<BillingPurchase>& list) {
        for (const auto& p : list) handle(p);
    });
    s.connections += billing.purchaseShouldBeAdded.add([](const BillingPurchase&) {});
    s.connections += billing.finishSucceeded.add([](const BillingPurchase& p) { onFinishSucceeded(p); });
    s.connections += billing.finishFailed.add(
        [](const std::vector<BillingPurchase>& list, const std::string& why) { onFinishFailed(list, why); });
    s.connections += billing.productsLoaded.add(
        [](const std::vector<plat::BillingProduct>& products) { state().items = products; });
    s.connections += billing.productsFailed.add([](const std::string& why) {
        plat::Logger::warning("store products failed: " + why);
        Toast::getInstance().show(PRODUCTS_FAILED_TOAST, 3000);
    });
    s.connections += billing.restoreSucceeded.add([] {});
    s.connections += billing.restoreFailed.add(
        [](const std::string& why) { plat::Logger::info("store restore failed: " + why); });
    PurchaseLedger::ensureInventory();
    billing.setup(storePublicKey);
}

void InApppPurchase::purchase(const std::string& productId, bool notice) {
    State& s = state();
    if (!s.initialised || !isSupported() || productId.empty()) return;
    if (s.inFlightActive) {
        plat::Logger::info("store purchase: one is on its way; " + productId + " ignored");
        return;
    }
    s.inFlight = productId;
    s.inFlightBuyer = signedInPlayer();
    s.inFlightActive = true;
    if (plat::Runtime::hasCurrent()) {
        plat::Scheduler& scheduler = plat::Runtime::current().scheduler();
        s.inFlightTimeout = plat::ScopedTimer(scheduler, scheduler.setTimeout(PURCHASE_TIMEOUT_MS, [] {
            plat::Logger::warning("store purchase: no report from the store; taps are taken again");
            // A report may still come, after another player has signed in: it is the asker's.
            PurchaseLedger::rememberUnreported(state().inFlight, state().inFlightBuyer);
            endInFlight();
            hideIndicator();
        }));
    }
    if (notice) Toast::getInstance().indicator(WAITING_NOTICE, Toast::INFINITE_DURATION);
    s.billing->purchase(productId);
}

void InApppPurchase::buyItem(const std::string& productId) { purchase(productId, true); }
void InApppPurchase::buyOffer(const std::string& productId) { purchase(productId, false); }
bool InApppPurchase::purchaseInFlight() { return state().inFlightActive; }

void InApppPurchase::restore() {
    State& s = state();
    if (s.initialised && isSupported()) s.billing->restore();
}

const std::vector<plat::BillingProduct>& InApppPurchase::PURCHASE_ITEMS() { return state().items; }

plat::Signal<const StorePurchase&>& InApppPurchase::purchased() { return state().purchased; }

void InApppPurchase::creditConfirmed(const std::string& key) {
    State& s = state();
    s.crediting.erase(key);
    s.retries.erase(key);
    auto p = PurchaseLedger::find(key);
    if (!p) return;
    if (!p->credited) PurchaseLedger::markCredited(key);
    finishWithStore(p->billingPurchase());
}

void InApppPurchase::creditFailed(const std::string& key) {
    State& s = state();
    s.crediting.erase(key);
    auto p = PurchaseLedger::find(key);
    if (!p || p->credited) return;
    auto& r = s.retries[key];
    const int64_t pause = std::min(RETRY_LONGEST_MS, RETRY_FIRST_MS << std::min(r.failures, 16));
    ++r.failures;
    plat::Logger::warning("store purchase " + key + ": credit not confirmed; sent again in " +
                          std::to_string(pause / 1000) + " s");
    if (plat::Runtime::hasCurrent()) {
        plat::Scheduler& scheduler = plat::Runtime::current().scheduler();
        r.timer = plat::ScopedTimer(scheduler, scheduler.setTimeout(pause, [key] { retry(key); }));
    }
    // Once per purchase: the money is gone from the player's account, the chips not yet there.
    if (!s.told.count(key) && p->userId == signedInPlayer()) {
        s.told.insert(key);
        Toast::getInstance().show(StoreTexts::inLanguage(StoreTexts::CHIPS_ON_THEIR_WAY), CHIPS_ON_THEIR_WAY_MS);
    }
}

void InApppPurchase::resendUnconfirmed() {
    if (!state().initialised) return;
    for (const auto& p : PurchaseLedger::unconfirmed()) sendCredit(p);
}

std::string InApppPurchase::signedInPlayer() {
    if (!signedIn() || !SharedObjectManager::hasInstance()) return {};
    const nlohmann::json id = SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "_id");
    return id.is_string() ? id.get<std::string>() : std::string();
}

bool InApppPurchase::retryPending(const std::string& key) {
    const auto& retries = state().retries;
    auto it = retries.find(key);
    return it != retries.end() && it->second.timer.active();
}

void InApppPurchase::consumeProduct(const std::string& productId) { PurchaseLedger::consume(productId); }

void InApppPurchase::shutdown() {
    State& s = state();
    s.connections.clear();
    s.purchased.removeAll();
    s.billing = nullptr;
    s.initialised = s.setUp = s.inFlightActive = false;
    s.items.clear();
    s.inFlight.clear();
    s.inFlightBuyer.clear();
    s.inFlightTimeout.cancel();
    s.crediting.clear();
    s.retries.clear();
    s.told.clear();
    s.finishing.clear();
    s.finishRetried.clear();
}

}  // namespace okey
