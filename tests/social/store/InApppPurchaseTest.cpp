// The purchase service against the test store, with the credit answered by
// the test: every state the store reports, the local record, and that no
// purchase is lost or credited twice.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "social/store/StoreFixture.h"
#include "social/store/StoreStartup.h"
#include "social/store/StoreTexts.h"

namespace okey::test {
namespace {

using plat::PurchaseState;

class InApppPurchaseTest : public StoreFixture {
protected:
    InApppPurchaseTest() {
        billing->catalogue = catalogue();
        holdToken();
        listen();
    }

    // Signed in as the player (a token and the stored user), as after a sign-in.
    void holdToken(const std::string& player = "A") {
        URLLoaderInline::setGlobal("token", "tok-" + player);
        store().setObject("user", nlohmann::json{{"_id", player}, {"coin", 0}});
    }
    void signInAs(const std::string& player) {
        holdToken(player);
        StoreStartup::signedIn();
    }
    // Stands in for the server's credit: records what is to be credited.
    void listen() {
        credits.clear();
        creditListener = InApppPurchase::purchased().add([this](const StorePurchase& p) { credits.push_back(p); });
    }
    void start(const std::string& key = "KEY") {
        InApppPurchase::init(key);
        frames();
    }
    void restart() {
        restartClient();
        holdToken();
        listen();
    }
    int count(const std::string& product) { return ledger("inventory").value(product, 0); }
    std::string toastText() {
        auto* box = Toast::getInstance().box();
        if (!box) return {};
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) return t->text();
        return {};
    }

    std::vector<StorePurchase> credits;
    plat::ScopedConnection creditListener;
};

TEST_F(InApppPurchaseTest, SetUpWithTheKeyLoadsTheEightProducts) {
    start("MIIBIjAN");
    EXPECT_TRUE(InApppPurchase::isInitialised());
    EXPECT_EQ(billing->setupKey, "MIIBIjAN");
    EXPECT_EQ(billing->count("query 8"), 1);
    frames();
    ASSERT_EQ(InApppPurchase::PURCHASE_ITEMS().size(), 8u);
    EXPECT_EQ(InApppPurchase::PURCHASE_ITEMS()[0].id, "com.brevalon.50k");
    EXPECT_TRUE(ledger("inventory").is_object());
    // A second call changes nothing.
    InApppPurchase::init("other");
    EXPECT_EQ(billing->count("setup"), 1);
}

TEST_F(InApppPurchaseTest, NothingStartsWhereBillingIsNotSupported) {
    billing->supported = false;
    start();
    EXPECT_FALSE(InApppPurchase::isInitialised());
    InApppPurchase::buyItem("com.brevalon.50k");
    InApppPurchase::buyOffer("com.brevalon.sale.coin1");
    InApppPurchase::restore();
    frames();
    EXPECT_TRUE(billing->calls.empty());
}

TEST_F(InApppPurchaseTest, APurchaseIsKeptWithItsProofUntilTheCreditIsConfirmedAndOnlyThenFinished) {
    start();
    InApppPurchase::buyItem("com.brevalon.50k");
    EXPECT_TRUE(InApppPurchase::purchaseInFlight());
    EXPECT_EQ(Toast::getInstance().box()->name(), "indicator");
    frames();
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    ASSERT_EQ(credits.size(), 1u);
    const StorePurchase p = credits[0];
    EXPECT_EQ(p.productId, "com.brevalon.50k");
    EXPECT_EQ(p.proof.receipt, testProof("com.brevalon.50k", p.transactionId).receipt);
    EXPECT_EQ(count("com.brevalon.50k"), 1);
    EXPECT_EQ(ledger("pending")[p.key]["signature"], p.proof.signature);
    // The store still holds it: nothing was finished before the credit.
    EXPECT_EQ(billing->count("finish " + p.transactionId), 0);
    EXPECT_TRUE(account.find(p.transactionId));

    InApppPurchase::creditConfirmed(p.key);
    EXPECT_EQ(count("com.brevalon.50k"), 0);
    frames();
    EXPECT_EQ(account.finishCount(p.transactionId), 1);
    EXPECT_FALSE(account.find(p.transactionId));
    EXPECT_TRUE(ledger("pending").empty());
    EXPECT_EQ(ledger("credited"), nlohmann::json::array({p.key}));
}

TEST_F(InApppPurchaseTest, ATransactionReportedAgainIsCreditedOnce) {
    start();
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    ASSERT_EQ(credits.size(), 1u);
    const StorePurchase p = credits[0];
    // Reported again while its credit is on its way, twice in one update.
    billing->reportTogether({p.billingPurchase(), p.billingPurchase()});
    frames();
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_EQ(count("com.brevalon.300k"), 1);

    InApppPurchase::creditConfirmed(p.key);
    // Reported again after the credit, before the store took the finish.
    billing->reportAgain(p.transactionId);
    frames();
    frames();
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_EQ(account.finishCount(p.transactionId), 1);
    // And again from a store that forgot it was finished: finished again, not credited.
    billing->reportTogether({p.billingPurchase()});
    frames();
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_EQ(account.finishCount(p.transactionId), 2);
    EXPECT_EQ(count("com.brevalon.300k"), 0);
}

TEST_F(InApppPurchaseTest, ACreditThatFailedIsSentAgainAtTheNextStartAfterSignIn) {
    start();
    InApppPurchase::buyItem("com.brevalon.10m");
    frames();
    ASSERT_EQ(credits.size(), 1u);
    const StorePurchase p = credits[0];
    InApppPurchase::creditFailed(p.key);
    EXPECT_EQ(account.finishCount(p.transactionId), 0);

    restartClient();
    listen();
    start();  // set-up before the sign-in: nothing can be credited yet
    EXPECT_TRUE(credits.empty());
    holdToken();
    StoreStartup::signedIn();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].key, p.key);
    EXPECT_EQ(credits[0].proof.signature, p.proof.signature);
    // A second sign-in while it is on its way sends nothing more.
    StoreStartup::signedIn();
    EXPECT_EQ(credits.size(), 1u);
    InApppPurchase::creditConfirmed(p.key);
    frames();
    EXPECT_EQ(account.finishCount(p.transactionId), 1);
    EXPECT_EQ(count("com.brevalon.10m"), 0);
}

TEST_F(InApppPurchaseTest, ACreditConfirmedButNotFinishedBeforeARestartIsFinishedWithoutAnotherCredit) {
    start();
    InApppPurchase::buyItem("com.brevalon.50m");
    frames();
    const StorePurchase p = credits.at(0);
    billing->finishFailures = 2;  // the store does not take it in this run
    InApppPurchase::creditConfirmed(p.key);
    frames();
    frames();
    EXPECT_TRUE(account.find(p.transactionId));
    // Tried once more, not for ever; and no "try again" to a player who has the chips.
    EXPECT_EQ(billing->count("finish " + p.transactionId), 2);
    EXPECT_NE(toastText(), InApppPurchase::FINISH_FAILED_TOAST);

    restart();
    start();
    EXPECT_TRUE(credits.empty());
    frames();
    EXPECT_EQ(account.finishCount(p.transactionId), 1);
    EXPECT_TRUE(ledger("pending").empty());
}

TEST_F(InApppPurchaseTest, APurchaseTheClientNeverSawIsCreditedAtSetUpAndEndedOnesAreOnlyFinished) {
    const auto unseen = billing->sellUnseen("com.brevalon.200m");
    const auto cancelled = billing->sellUnseen("com.brevalon.50k", PurchaseState::Cancelled);
    start();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].transactionId, unseen.transactionId);
    EXPECT_EQ(count("com.brevalon.200m"), 1);
    EXPECT_EQ(count("com.brevalon.50k"), 0);
    frames();
    EXPECT_EQ(account.finishCount(cancelled.transactionId), 1);
    EXPECT_EQ(account.finishCount(unseen.transactionId), 0);
}

TEST_F(InApppPurchaseTest, OneUpdateWithAPurchasedAndACancelledPurchase) {
    start();
    billing->reportTogether({{"com.brevalon.50k", "X1", PurchaseState::Purchased, testProof("com.brevalon.50k", "X1")},
                             {"com.brevalon.300k", "X2", PurchaseState::Cancelled, {}}});
    frames();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].transactionId, "X1");
    EXPECT_EQ(billing->count("finish X2"), 1);
    EXPECT_EQ(billing->count("finish X1"), 0);
    EXPECT_EQ(count("com.brevalon.300k"), 0);
}

TEST_F(InApppPurchaseTest, CountsPerProductNeverBelowZero) {
    start();
    InApppPurchase::consumeProduct("com.brevalon.50k");
    EXPECT_EQ(count("com.brevalon.50k"), 0);
    // A product the eight do not name (a campaign product) is counted like any other.
    InApppPurchase::buyOffer("com.brevalon.campaign.spring");
    frames();
    InApppPurchase::buyOffer("com.brevalon.campaign.spring");
    frames();
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(count("com.brevalon.campaign.spring"), 2);
    InApppPurchase::creditConfirmed(credits[0].key);
    EXPECT_EQ(count("com.brevalon.campaign.spring"), 1);
    InApppPurchase::creditConfirmed(credits[0].key);  // confirmed twice: counted once
    EXPECT_EQ(count("com.brevalon.campaign.spring"), 1);
    InApppPurchase::creditConfirmed(credits[1].key);
    InApppPurchase::consumeProduct("com.brevalon.campaign.spring");
    EXPECT_EQ(count("com.brevalon.campaign.spring"), 0);
}

TEST_F(InApppPurchaseTest, TapsWhileAPurchaseIsOnItsWayAreIgnored) {
    start();
    billing->outcomes = {FakeBilling::Outcome::Cancelled};
    InApppPurchase::buyItem("com.brevalon.50k");
    InApppPurchase::buyItem("com.brevalon.50k");
    InApppPurchase::buyOffer("com.brevalon.sale.coin1");
    EXPECT_EQ(billing->count("purchase com.brevalon.50k"), 1);
    EXPECT_EQ(billing->count("purchase com.brevalon.sale.coin1"), 0);
    frames();
    // Cancelled: finished, nothing counted or credited, and the next tap buys.
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(count("com.brevalon.50k"), 0);
    EXPECT_EQ(billing->count("finish T1"), 1);
    InApppPurchase::buyOffer("com.brevalon.sale.coin1");
    EXPECT_EQ(billing->count("purchase com.brevalon.sale.coin1"), 1);
}

TEST_F(InApppPurchaseTest, ADeferredPurchaseTellsThePlayerAndIsCreditedWhenApproved) {
    start();
    billing->outcomes = {FakeBilling::Outcome::Deferred};
    InApppPurchase::buyItem("com.brevalon.1m800k");
    frames();
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(toastText(), StoreTexts::WAITING_FOR_APPROVAL.tr);
    EXPECT_NE(Toast::getInstance().box()->name(), "indicator");
    EXPECT_EQ(billing->count("finish T1"), 0);

    billing->resolve("T1", PurchaseState::Purchased);
    frames();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].transactionId, "T1");
    EXPECT_EQ(ledger("pending")["T1"]["userId"], "A");

    // One declined later leaves nothing behind.
    billing->outcomes = {FakeBilling::Outcome::Deferred};
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    EXPECT_EQ(ledger("deferred"), nlohmann::json({{"T2", "A"}}));
    billing->resolve("T2", PurchaseState::Cancelled);
    frames();
    EXPECT_TRUE(ledger("deferred").empty());
    EXPECT_EQ(credits.size(), 1u);
}

TEST_F(InApppPurchaseTest, FailuresOfTheStore) {
    billing->productsFail = true;
    start();
    frames();
    EXPECT_TRUE(InApppPurchase::PURCHASE_ITEMS().empty());
    EXPECT_EQ(toastText(), InApppPurchase::PRODUCTS_FAILED_TOAST);

    // A failed finish of a purchase that ended without chips: once more, and the player is told.
    billing->outcomes = {FakeBilling::Outcome::Failed};
    billing->finishFailures = 5;
    InApppPurchase::buyItem("com.brevalon.50k");
    for (int i = 0; i < 5; ++i) frames();
    EXPECT_EQ(billing->count("finish T1"), 2);
    EXPECT_EQ(toastText(), InApppPurchase::FINISH_FAILED_TOAST);
}

TEST_F(InApppPurchaseTest, AFailedSetUpQueriesNothing) {
    billing->setupFails = true;
    start();
    frames();
    EXPECT_EQ(billing->count("query 8"), 0);
    EXPECT_TRUE(InApppPurchase::PURCHASE_ITEMS().empty());
    EXPECT_EQ(toastText(), "");
}

TEST_F(InApppPurchaseTest, RestoredPurchasesAreOnlyFinished) {
    start();
    InApppPurchase::restore();
    billing->reportTogether({{"com.brevalon.50k", "R1", PurchaseState::Restored, testProof("com.brevalon.50k", "R1")}});
    frames();
    EXPECT_EQ(billing->count("restore"), 1);
    EXPECT_EQ(billing->count("finish R1"), 1);
    EXPECT_TRUE(credits.empty());
}

// A purchase is its player's: a credit that failed under one player is not
// sent for the next one, however the purchase reached the client.
TEST_F(InApppPurchaseTest, APurchaseIsCreditedOnlyToThePlayerItWasMadeFor) {
    start();
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    ASSERT_EQ(credits.size(), 1u);
    const StorePurchase a = credits[0];
    EXPECT_EQ(a.userId, "A");
    EXPECT_EQ(ledger("pending")[a.key]["userId"], "A");
    InApppPurchase::creditFailed(a.key);

    // B signs in: nothing of A's is sent, neither at the sign-in nor by the retry.
    signInAs("B");
    frames(InApppPurchase::RETRY_FIRST_MS * 4);
    EXPECT_EQ(credits.size(), 1u);
    // B's own purchase is B's.
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[1].userId, "B");
    InApppPurchase::creditConfirmed(credits[1].key);

    // A purchase A asked for that the store put off, approved while B plays: A's.
    // A back: the first is sent for A at the sign-in; it fails again.
    signInAs("A");
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(credits[2].key, a.key);
    EXPECT_EQ(credits[2].userId, "A");
    InApppPurchase::creditFailed(a.key);
    billing->outcomes = {FakeBilling::Outcome::Deferred};
    InApppPurchase::buyItem("com.brevalon.10m");
    frames();
    const std::string deferredId = "T3";
    EXPECT_EQ(ledger("deferred")[deferredId], "A");
    signInAs("B");
    billing->resolve(deferredId, PurchaseState::Purchased);
    frames();
    EXPECT_EQ(credits.size(), 3u);
    EXPECT_EQ(ledger("pending")[deferredId]["userId"], "A");

    // A again: both of A's are sent for A.
    signInAs("A");
    ASSERT_EQ(credits.size(), 5u);
    std::set<std::string> keys;
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(credits[i].userId, "A");
        keys.insert(credits[i].key);
    }
    EXPECT_EQ(keys, (std::set<std::string>{a.key, deferredId}));
}

// A store may put a purchase off without giving it an id yet (it gets one
// when approved): the approval is still the asker's.
TEST_F(InApppPurchaseTest, APutOffPurchaseWithoutAnIdIsStillItsBuyersWhenApproved) {
    start();
    billing->outcomes = {FakeBilling::Outcome::Silent};
    InApppPurchase::buyItem("com.brevalon.50m");
    billing->reportTogether({{"com.brevalon.50m", "", PurchaseState::Deferred, {}}});
    frames();
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    signInAs("B");
    const auto approved = billing->sellUnseen("com.brevalon.50m");
    billing->reportTogether({approved});
    frames();
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(ledger("pending")[approved.transactionId]["userId"], "A");
    signInAs("A");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].key, approved.transactionId);
}

// Records kept before the player was: bound to the first player they are
// A purchase the store reports only after the taps were taken again is the
// player's who asked for it, even when another player has signed in by then,
// in this run or after a restart.
TEST_F(InApppPurchaseTest, APurchaseReportedAfterItsTimeOutIsStillItsBuyers) {
    for (const bool restartFirst : {false, true}) {
        SCOPED_TRACE(restartFirst ? "reported at the next start" : "reported late in the run");
        restartClient();
        account = FakeStoreAccount{};
        PurchaseLedger::store().clear();
        holdToken("A");
        listen();
        start();
        billing->outcomes = {FakeBilling::Outcome::Silent};
        InApppPurchase::buyItem("com.brevalon.10m");
        frames(InApppPurchase::PURCHASE_TIMEOUT_MS);
        ASSERT_FALSE(InApppPurchase::purchaseInFlight());
        signInAs("B");
        const auto late = billing->sellUnseen("com.brevalon.10m");
        if (restartFirst) {
            restartClient();
            holdToken("B");
            listen();
            start();  // the store reports what it holds
        } else {
            // An old purchase of the same pack restored meanwhile is not the one awaited.
            billing->reportTogether({{"com.brevalon.10m", "R1", PurchaseState::Restored, {}}});
            frames();
            billing->reportTogether({late});
            frames();
        }
        EXPECT_TRUE(credits.empty());
        EXPECT_EQ(ledger("pending")[late.transactionId]["userId"], "A");

        // B's own purchase of the same pack is B's.
        InApppPurchase::buyItem("com.brevalon.10m");
        frames();
        ASSERT_EQ(credits.size(), 1u);
        EXPECT_EQ(credits[0].userId, "B");

        signInAs("A");
        ASSERT_EQ(credits.size(), 2u);
        EXPECT_EQ(credits[1].key, late.transactionId);
        EXPECT_EQ(credits[1].userId, "A");
        // Used once: nothing of it is left to take a later purchase.
        EXPECT_TRUE(ledger("unreported").is_null() || ledger("unreported").empty());
    }
}

// sent for, and from then on that player's only.
TEST_F(InApppPurchaseTest, AnOlderRecordWithoutAPlayerIsBoundToTheFirstPlayerItIsSentFor) {
    const auto held = billing->sellUnseen("com.brevalon.1m800k");
    PurchaseLedger::store().set(
        "pending", {{held.transactionId,
                     {{"productId", held.productId}, {"transactionId", held.transactionId},
                      {"receipt", held.proof.receipt}, {"signature", held.proof.signature}, {"credited", false},
                      {"purchasedAt", 1}}}});
    ASSERT_TRUE(PurchaseLedger::store().flush());
    URLLoaderInline::clearGlobalData();  // the start, before the sign-in
    start();
    EXPECT_TRUE(credits.empty());
    signInAs("C");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].userId, "C");
    EXPECT_EQ(ledger("pending")[held.transactionId]["userId"], "C");
    InApppPurchase::creditFailed(held.transactionId);

    signInAs("D");
    frames(InApppPurchase::RETRY_FIRST_MS * 2);
    EXPECT_EQ(credits.size(), 1u);
    signInAs("C");
    EXPECT_EQ(credits.size(), 2u);
}

// The lock on purchase taps ends with any end state of the purchase under
// way, whatever product the report names, or after a time-out without one.
TEST_F(InApppPurchaseTest, EveryEndOfThePurchaseUnderWayTakesTapsAgain) {
    start();
    struct Case {
        const char* name;
        FakeBilling::Outcome outcome;
        std::optional<std::string> reportedAs;
    } cases[] = {
        {"cancelled, no product", FakeBilling::Outcome::Cancelled, ""},
        {"cancelled, another product", FakeBilling::Outcome::Cancelled, "com.brevalon.200m"},
        {"failed, no product", FakeBilling::Outcome::Failed, ""},
        {"not allowed, another product", FakeBilling::Outcome::NotAllowed, "com.brevalon.other"},
        {"purchased, no product", FakeBilling::Outcome::Purchased, ""},
        {"purchased, another product", FakeBilling::Outcome::Purchased, "com.brevalon.300k"},
        {"deferred, no product", FakeBilling::Outcome::Deferred, ""},
        {"no report at all", FakeBilling::Outcome::Silent, std::nullopt},
    };
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        billing->outcomes = {c.outcome};
        billing->reportProductAs = c.reportedAs;
        InApppPurchase::buyItem("com.brevalon.50k");
        ASSERT_EQ(billing->count("purchase com.brevalon.50k"), ++asked);
        frames();
        if (c.outcome == FakeBilling::Outcome::Silent) {
            EXPECT_TRUE(InApppPurchase::purchaseInFlight());
            frames(InApppPurchase::PURCHASE_TIMEOUT_MS - 100);
            EXPECT_TRUE(InApppPurchase::purchaseInFlight());
            frames(100);
        }
        EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    }
    billing->outcomes.clear();
    billing->reportProductAs.reset();
    InApppPurchase::buyOffer("com.brevalon.sale.coin1");
    EXPECT_EQ(billing->count("purchase com.brevalon.sale.coin1"), 1);
    // A store that names no product gets no credit for it (nothing to credit it by).
    for (const auto& p : credits) EXPECT_FALSE(p.productId.empty());
}

// A failed credit is sent again in the run after a growing pause, and the
// player is told once that the chips are on their way.
TEST_F(InApppPurchaseTest, AFailedCreditIsSentAgainInTheRunAndThePlayerToldOnce) {
    start();
    InApppPurchase::buyItem("com.brevalon.50m");
    frames();
    frames(1100);
    ASSERT_EQ(credits.size(), 1u);
    const std::string key = credits[0].key;
    InApppPurchase::creditFailed(key);
    EXPECT_EQ(toastText(), StoreTexts::CHIPS_ON_THEIR_WAY.tr);
    EXPECT_TRUE(InApppPurchase::retryPending(key));
    frames(InApppPurchase::RETRY_FIRST_MS - 16);
    EXPECT_EQ(credits.size(), 1u);
    frames(16);
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[1].key, key);
    frames(1100);
    EXPECT_EQ(toastText(), "");

    // Failing again: twice the pause, and no second notice.
    InApppPurchase::creditFailed(key);
    EXPECT_EQ(toastText(), "");
    frames(InApppPurchase::RETRY_FIRST_MS);
    EXPECT_EQ(credits.size(), 2u);
    frames(InApppPurchase::RETRY_FIRST_MS);
    ASSERT_EQ(credits.size(), 3u);
    InApppPurchase::creditConfirmed(key);
    EXPECT_FALSE(InApppPurchase::retryPending(key));
    frames();
    EXPECT_EQ(account.finishCount(credits[0].transactionId), 1);
    frames(InApppPurchase::RETRY_LONGEST_MS);
    EXPECT_EQ(credits.size(), 3u);

    // In English for a player who chose it.
    LanguageSelector::selectLanguage("en");
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    InApppPurchase::creditFailed(credits.back().key);
    EXPECT_EQ(toastText(), StoreTexts::CHIPS_ON_THEIR_WAY.en);
}

// However many purchases come after it, a credited transaction that the
// store reports again is finished, never credited again.
TEST_F(InApppPurchaseTest, ACreditedTransactionIsNeverCreditedAgainAfterManyMore) {
    start();
    constexpr int PURCHASES = 201;
    for (int i = 0; i < PURCHASES; ++i) {
        InApppPurchase::buyItem("com.brevalon.50k");
        frames();
        ASSERT_EQ(credits.size(), static_cast<std::size_t>(i + 1));
        InApppPurchase::creditConfirmed(credits.back().key);
        frames();
    }
    EXPECT_EQ(ledger("credited").size(), static_cast<std::size_t>(PURCHASES));
    const StorePurchase first = credits.front();
    EXPECT_EQ(account.finishCount(first.transactionId), 1);

    billing->reportTogether({first.billingPurchase()});
    frames();
    frames();
    EXPECT_EQ(credits.size(), static_cast<std::size_t>(PURCHASES));
    EXPECT_EQ(account.finishCount(first.transactionId), 2);
    // And after a restart too.
    restart();
    start();
    billing->reportTogether({first.billingPurchase()});
    frames();
    EXPECT_TRUE(credits.empty());
}

}  // namespace
}  // namespace okey::test
