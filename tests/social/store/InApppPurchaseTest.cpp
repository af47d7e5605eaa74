// The purchase service against the test store, with the credit answered by
// the test: every state the store reports, the local record, and that no
// purchase is lost or credited twice.
#include <gtest/gtest.h>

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

    void holdToken() { URLLoaderInline::setGlobal("token", "tok"); }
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

}  // namespace
}  // namespace okey::test
