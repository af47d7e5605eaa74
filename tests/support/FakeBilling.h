#pragma once
// A scriptable device store for tests: a catalogue of products, the outcome
// of each purchase, deferred purchases resolved later, failures of set-up,
// product query and finishing, and duplicate reports. What the store has
// sold and not yet been told is handled lives in a FakeStoreAccount that
// outlives the FakeBilling, so a restarted client (a new FakeBilling on the
// same account) finds its unfinished purchases again, as on a phone.
//
// Every answer comes on the loop (a zero-delay timer), never inside the call.
// Proofs are signed with TEST_STORE_KEY (HMAC-SHA256, hex), which the local
// game server checks.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"
#include "platform/device/billing/Billing.h"

namespace okey::test {

inline constexpr const char* TEST_STORE_KEY = "okey-local-test-store";

inline std::string hmacHex(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &n);
    std::string hex;
    char buf[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", out[i]);
        hex += buf;
    }
    return hex;
}

// The proof the test store gives for a purchase.
inline plat::PurchaseProof testProof(const std::string& productId, const std::string& transactionId) {
    plat::PurchaseProof proof;
    proof.receipt = R"({"orderId":")" + transactionId + R"(","productId":")" + productId + R"(","store":"test"})";
    proof.signature = hmacHex(TEST_STORE_KEY, proof.receipt);
    return proof;
}

struct FakeStoreAccount {
    // Reported to the client and not finished yet, in the order sold.
    std::vector<plat::BillingPurchase> unfinished;
    // Transaction ids in the order the client finished them.
    std::vector<std::string> finished;
    int nextTransaction = 1;

    const plat::BillingPurchase* find(const std::string& transactionId) const {
        for (const auto& p : unfinished)
            if (p.transactionId == transactionId) return &p;
        return nullptr;
    }
    int finishCount(const std::string& transactionId) const {
        return static_cast<int>(std::count(finished.begin(), finished.end(), transactionId));
    }
};

class FakeBilling : public plat::Billing {
public:
    // Silent: the store never reports on the purchase (it stays purchasing).
    enum class Outcome { Purchased, Deferred, Cancelled, Failed, NotAllowed, Silent };

    explicit FakeBilling(FakeStoreAccount& account) : account_(account) {}

    // --- the script -----------------------------------------------------------
    bool supported = true;
    bool setupFails = false;
    bool productsFail = false;
    std::vector<plat::BillingProduct> catalogue;
    // One per purchase(), in order; Purchased once they run out.
    std::deque<Outcome> outcomes;
    // The next finish() calls that fail.
    int finishFailures = 0;
    // The proofs of the next purchases are signed with the wrong key.
    bool forgeProofs = false;
    // The product id the reports of the next purchases carry, when set: a
    // store that names no product ("") or another one.
    std::optional<std::string> reportProductAs;

    // --- what the client asked ------------------------------------------------
    // "setup", "query 8", "purchase <id>", "finish <transaction>", "restore".
    std::vector<std::string> calls;
    std::string setupKey;
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // --- the store acting on its own ------------------------------------------
    // A deferred purchase gets its outcome (approved: Purchased).
    void resolve(const std::string& transactionId, plat::PurchaseState state) {
        for (auto it = deferred_.begin(); it != deferred_.end(); ++it) {
            if (it->transactionId != transactionId) continue;
            plat::BillingPurchase p = *it;
            deferred_.erase(it);
            p.state = state;
            if (state == plat::PurchaseState::Purchased) p.proof = proofFor(p);
            account_.unfinished.push_back(p);
            update({p});
            return;
        }
    }
    // Reports an unfinished purchase once more, as stores do after a restart
    // or a lost acknowledgement.
    void reportAgain(const std::string& transactionId) {
        if (const auto* p = account_.find(transactionId)) update({*p});
    }
    // Reports several purchases in one update; the store holds those that
    // have ended (or been bought) until they are finished.
    void reportTogether(std::vector<plat::BillingPurchase> purchases) {
        for (const auto& p : purchases) {
            const bool ended = p.state != plat::PurchaseState::Purchasing && p.state != plat::PurchaseState::Deferred;
            if (ended && !account_.find(p.transactionId)) account_.unfinished.push_back(p);
        }
        update(std::move(purchases));
    }
    // A purchase the store holds from an earlier run (a crash before the client saw it).
    plat::BillingPurchase sellUnseen(const std::string& productId,
                                     plat::PurchaseState state = plat::PurchaseState::Purchased) {
        plat::BillingPurchase p{productId, nextId(), state, {}};
        if (state == plat::PurchaseState::Purchased) p.proof = proofFor(p);
        account_.unfinished.push_back(p);
        return p;
    }

    // --- Billing ----------------------------------------------------------------
    bool isSupported() const override { return supported; }
    void setup(const std::string& publicKey) override {
        calls.push_back("setup");
        setupKey = publicKey;
        later([this] {
            if (setupFails) setupFailed.dispatch("test store: set-up failed");
            else {
                setUp_ = true;
                setupSucceeded.dispatch();
            }
        });
    }
    void queryProducts(const std::vector<std::string>& ids) override {
        calls.push_back("query " + std::to_string(ids.size()));
        later([this, ids] {
            if (productsFail) {
                productsFailed.dispatch("test store: no products");
                return;
            }
            std::vector<plat::BillingProduct> found;
            for (const auto& id : ids)
                for (const auto& product : catalogue)
                    if (product.id == id) found.push_back(product);
            productsLoaded.dispatch(found);
        });
    }
    void purchase(const std::string& productId) override {
        calls.push_back("purchase " + productId);
        const Outcome outcome = outcomes.empty() ? Outcome::Purchased : outcomes.front();
        if (!outcomes.empty()) outcomes.pop_front();
        plat::BillingPurchase p{productId, nextId(), plat::PurchaseState::Purchasing, {}};
        switch (outcome) {
            case Outcome::Purchased:
                p.state = plat::PurchaseState::Purchased;
                p.proof = proofFor(p);
                account_.unfinished.push_back(p);
                break;
            case Outcome::Deferred:
                p.state = plat::PurchaseState::Deferred;
                deferred_.push_back(p);
                break;
            case Outcome::Cancelled: p.state = plat::PurchaseState::Cancelled; break;
            case Outcome::Failed: p.state = plat::PurchaseState::Failed; break;
            case Outcome::NotAllowed: p.state = plat::PurchaseState::NotAllowed; break;
            case Outcome::Silent: return;
        }
        if (reportProductAs) p.productId = *reportProductAs;
        if (p.state != plat::PurchaseState::Purchased && p.state != plat::PurchaseState::Deferred)
            account_.unfinished.push_back(p);  // ended purchases wait to be finished too
        plat::BillingPurchase purchasing = p;
        purchasing.state = plat::PurchaseState::Purchasing;
        purchasing.proof = {};
        update({purchasing});
        update({p});
    }
    void finish(const plat::BillingPurchase& purchase) override {
        calls.push_back("finish " + purchase.transactionId);
        later([this, purchase] {
            auto it = std::find_if(
                account_.unfinished.begin(), account_.unfinished.end(),
                [&](const plat::BillingPurchase& p) { return p.transactionId == purchase.transactionId; });
            if (finishFailures > 0 || it == account_.unfinished.end()) {
                if (finishFailures > 0) --finishFailures;
                finishFailed.dispatch({purchase}, "test store: cannot finish");
                return;
            }
            account_.unfinished.erase(it);
            account_.finished.push_back(purchase.transactionId);
            finishSucceeded.dispatch(purchase);
        });
    }
    void restore() override {
        calls.push_back("restore");
        later([this] { restoreSucceeded.dispatch(); });
    }
    std::vector<plat::BillingPurchase> unfinishedPurchases() const override {
        return setUp_ ? account_.unfinished : std::vector<plat::BillingPurchase>{};
    }

private:
    std::string nextId() { return "T" + std::to_string(account_.nextTransaction++); }
    plat::PurchaseProof proofFor(const plat::BillingPurchase& p) const {
        plat::PurchaseProof proof = testProof(p.productId, p.transactionId);
        if (forgeProofs) proof.signature = hmacHex("not-the-store", proof.receipt);
        return proof;
    }
    void update(std::vector<plat::BillingPurchase> list) {
        later([this, list] { purchasesUpdated.dispatch(list); });
    }
    void later(std::function<void()> fn) {
        std::erase_if(pending_, [](const plat::ScopedTimer& t) { return !t.active(); });
        plat::Scheduler& s = plat::Runtime::current().scheduler();
        pending_.emplace_back(s, s.setTimeout(0, std::move(fn)));
    }

    FakeStoreAccount& account_;
    std::vector<plat::BillingPurchase> deferred_;
    std::vector<plat::ScopedTimer> pending_;
    bool setUp_ = false;
};

}  // namespace okey::test
