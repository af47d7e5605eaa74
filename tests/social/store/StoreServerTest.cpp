// The purchase path end to end: the test store, the purchase service, the
// credit request and the local game server (tests/peers/game-server), with
// client restarts in between. Nothing bought may be lost or credited twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "link/rest/ReplyEnvelope.h"
#include "link/websocket/NodePeer.h"
#include "platform/core/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/StackScreenNavigator.h"
#include "social/store/CampaignPopUp.h"
#include "social/store/InAppPopUp.h"
#include "social/store/StoreFixture.h"
#include "social/store/StoreStartup.h"
#include "social/store/StoreTexts.h"
#include "support/Pump.h"
#include "support/ToastText.h"

namespace okey::test {
namespace {

using transport::testing::NodePeer;

// Drives the real client code against the local game server, with only the device store replaced
// by the scripted `billing`. A test buys through InApppPurchase, calls frames() so that the
// store's report arrives, waits for the credit request, then compares three records: the server's
// state, the store account's finished list and the client's own stored balance.
class StoreServerTest : public StoreFixture {
protected:
    void SetUp() override {
        // A non-empty string is the reason the peer cannot run. Both ways out leave SetUp() before
        // anything is installed, and the test body does not run.
        const std::string why = NodePeer::missing("socket.io");
        if (!why.empty()) {
            // Missing tools skip a developer's run but fail CI, where they must be installed.
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(signIn()) << "no guest sign-in at the local game server";
        token = URLLoaderInline::globalData()["token"];
        startingCoin = user["coin"].get<double>();
        // setSink() hands back the sink it replaces, which TearDown() puts back, so the failures
        // provoked here do not fill the log of this run or silence a later one.
        quiet = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {origin()};
        // Well below the 8000 ms that waitForCredit() allows, so a request left unanswered ends as
        // a client timeout inside the wait instead of failing the test.
        settings.totalTimeoutMs = 1500;  // the credit that times out
        http = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(http.get());
        billing->catalogue = catalogue();
        // The tests expect transaction ids to count from T1, so the server must not remember a T1
        // from an earlier test, or the exact lists of requests and credits would not match.
        testSwitch({{"reset", 1}});
    }
    void TearDown() override {
        if (quiet) plat::Logger::setSink(quiet);
    }

    // A request of the test's own, waited for.
    nlohmann::json request(const std::string& method, const std::string& path, const nlohmann::json& fields) {
        nlohmann::json reply;
        // Set by both callbacks, so a request that fails ends the wait too; the reply then stays
        // null.
        bool done = false;
        URLLoaderInline loader(method);
        loader.setData(fields);
        auto handle = loader.loadWithCallback(URLPool::API_URL() + path,
                                              URLLoaderCallback([&](const nlohmann::json& r) {
                                                  reply = r;
                                                  done = true;
                                              },
                                                                [&](const URLLoaderError&) { done = true; }));
        EXPECT_TRUE(pumpUntil(runtime, [&] { return done; }));
        return reply;
    }
    nlohmann::json testSwitch(const nlohmann::json& fields) { return request("POST", "api/test/store", fields); }
    nlohmann::json serverState() { return request("GET", "api/test/store", nlohmann::json::object())["data"]; }

    // Start-up as the application runs it, up to a signed-in lobby.
    void startClient() {
        StoreStartup::countStart();
        StoreStartup::startBilling("KEY");
        // Token and user are in place before signedIn() runs. Both come from the fixture, so
        // restart() brings back the same guest.
        URLLoaderInline::setGlobal("token", token);
        store().setObject("user", user, true);
        StoreStartup::signedIn();
        frames();
    }
    // The store account outlives the client: a purchase that was sold but not finished is still in
    // its unfinished list, and the new client is offered it again.
    void restart() {
        restartClient();
        StaticPool::initMetrics(W, H, "Linux");
        startClient();
    }
    // Counts requests under way and nothing else. It is also true before a request has begun,
    // while a retry waits for its pause, and while a credited balance waits to be applied. Hence
    // the frames() before most waits: the store reports on a timer, and without it the wait could
    // end before the request starts.
    bool settled() { return InAppCredit::requestsPending() == 0; }
    void waitForCredit() {
        ASSERT_TRUE(pumpUntil(runtime, [&] { return settled(); }, 8000));
        // The store carries out finish() on a zero-delay timer, so the finish that follows an
        // answered credit needs these frames before finishCount() shows it.
        frames();
    }
    // The balance the client holds, not the server's. It stays at the old value until
    // APPLY_DELAY_MS has passed after a credit.
    double storedCoin() { return store().getProperty("user", "coin", 0).get<double>(); }

    // Another guest of the server, and a sign-in as a guest, as the application makes it.
    struct Guest {
        std::string token;
        nlohmann::json user;
    };
    // Only asks the server for a guest; the client keeps its current player until signInAs() is
    // called.
    Guest newGuest() {
        const nlohmann::json data = request("POST", "api/users/loginAsGuest", nlohmann::json::object())["data"];
        return {data.value("token", ""), data.value("user", nlohmann::json::object())};
    }
    // Unlike startClient() this leaves billing running, so the client changes players while it may
    // still hold the previous player's purchases.
    void signInAs(const Guest& guest) {
        URLLoaderInline::setGlobal("token", guest.token);
        store().setObject("user", guest.user, true);
        StoreStartup::signedIn();
        frames();
    }
    // Counts the requests that reached the server, refused ones included. Each match adds one, as
    // the comparison converts to 0 or 1.
    int requestsFor(const std::string& transaction) {
        int n = 0;
        const nlohmann::json state = serverState();
        for (const auto& t : state["requests"]) n += t == transaction;
        return n;
    }

    // The sink to restore, empty when SetUp() ended early, which is why TearDown() checks it.
    plat::Logger::Sink quiet;
    std::string token;
    double startingCoin = 0;
};

TEST_F(StoreServerTest, APurchaseIsCreditedThenFinishedAndTheLobbyIsBuiltAnew) {
    plat::ui::StackScreenNavigator* navigator = stage.addChild(std::make_unique<plat::ui::StackScreenNavigator>());
    ScreenPool::registerScreens(*navigator, ScreenPool::MAIN_STACK_SCREEN);
    // Kept only to compare addresses at the end; the screen it points to may be gone by then, so
    // it must not be dereferenced.
    plat::DisplayObject* lobby = navigator->activeScreen();
    startClient();
    InAppPopUp::open();
    frames(600);

    InApppPurchase::buyItem("com.brevalon.1m800k");
    frames();
    waitForCredit();
    EXPECT_EQ(account.finishCount("T1"), 1);
    EXPECT_FALSE(account.find("T1"));
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T1", "com.brevalon.1m800k"}}));
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.purchase, 1);
    // The inventory entry counts purchases not yet credited: it is 1 after a failed credit, as the
    // next test shows, and back to 0 here.
    EXPECT_EQ(ledger("inventory")["com.brevalon.1m800k"], 0);

    // A moment later: the server's balance, no pop-up, a fresh lobby.
    EXPECT_EQ(InAppCredit::appliesPending(), 1u);
    EXPECT_EQ(storedCoin(), startingCoin);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 1800000);
    EXPECT_EQ(CampaignHelper::getInstance().counters().total.chips, startingCoin + 1800000);
    runtime.runDeferred();
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_EQ(navigator->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_NE(navigator->activeScreen(), lobby);
}

// The failed credit must leave T1 unfinished at the store, since that is what lets the next start
// find it. The server therefore sees T1 twice, credits it once, and the store is told once.
TEST_F(StoreServerTest, ACreditThatFailsIsCreditedAtTheNextStartAndFinishedOnce) {
    startClient();
    testSwitch({{"credit", "fail-once"}});
    InApppPurchase::buyOffer("com.brevalon.sale.coin1");
    frames();
    waitForCredit();
    EXPECT_TRUE(serverState()["credited"].empty());
    EXPECT_TRUE(account.find("T1"));
    EXPECT_EQ(account.finishCount("T1"), 0);
    EXPECT_EQ(ledger("inventory")["com.brevalon.sale.coin1"], 1);

    restart();
    waitForCredit();
    EXPECT_EQ(serverState()["requests"], nlohmann::json::array({"T1", "T1"}));
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T1", "com.brevalon.sale.coin1"}}));
    EXPECT_EQ(account.finishCount("T1"), 1);
    // The purchase still counts as a used sale although buyOffer() ran in the client before the
    // restart.
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.used_sale, 1);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 500000);

    // The next start finds nothing left to credit.
    restart();
    frames();
    waitForCredit();
    EXPECT_EQ(serverState()["requests"].size(), 2u);
    EXPECT_EQ(account.finishCount("T1"), 1);
}

// After a timeout the client cannot know whether the server credited T1, so it must not finish it.
// The restarted client asks again with the same transaction id, and the balance may rise by 50000
// only.
TEST_F(StoreServerTest, ACreditWhoseAnswerIsLostIsNotCreditedTwice) {
    startClient();
    testSwitch({{"credit", "timeout-once"}});
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    waitForCredit();  // the client gives up waiting
    EXPECT_EQ(account.finishCount("T1"), 0);

    restart();
    waitForCredit();
    EXPECT_EQ(account.finishCount("T1"), 1);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 50000);  // once, not twice
}

TEST_F(StoreServerTest, AStoreThatReportsAPurchaseAgainGetsItCreditedOnce) {
    startClient();
    InApppPurchase::buyItem("com.brevalon.10m");
    frames();
    // Two more reports of T1 follow the first while its credit may still be under way; they must
    // lead to no further request and no further finish.
    billing->reportAgain("T1");
    billing->reportAgain("T1");
    frames();
    waitForCredit();
    EXPECT_EQ(account.finishCount("T1"), 1);
    // Once more after it was finished: the store is told again, the server is not asked again.
    billing->reportTogether(
        {{"com.brevalon.10m", "T1", plat::PurchaseState::Purchased, testProof("com.brevalon.10m", "T1")}});
    frames();
    frames();
    waitForCredit();
    EXPECT_EQ(serverState()["requests"], nlohmann::json::array({"T1"}));
    // Two, because reportTogether() puts the finished T1 back among the account's unfinished
    // purchases and the client finishes it again, this time without a request.
    EXPECT_EQ(account.finishCount("T1"), 2);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 10000000);
}

// The store keeps a deferred purchase apart from the unfinished ones and gives it no proof.
// resolve() adds the proof, moves it to the unfinished list and reports it, and only then may a
// request go out.
TEST_F(StoreServerTest, ADeferredPurchaseWaitsForApproval) {
    startClient();
    billing->outcomes = {FakeBilling::Outcome::Deferred};
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    waitForCredit();
    EXPECT_TRUE(serverState()["requests"].empty());
    EXPECT_EQ(Toast::getInstance().box()->name(), "");  // the waiting notice gave way to the message

    billing->resolve("T1", plat::PurchaseState::Purchased);
    frames();
    waitForCredit();
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T1", "com.brevalon.300k"}}));
    EXPECT_EQ(account.finishCount("T1"), 1);
}

// An ended purchase stays in the store's unfinished list until it is finished, so a cancelled one
// needs finish() too, but no request, no inventory and no count as a purchase.
TEST_F(StoreServerTest, ACancelledPurchaseIsOnlyFinished) {
    startClient();
    billing->outcomes = {FakeBilling::Outcome::Cancelled};
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    frames();
    waitForCredit();
    EXPECT_TRUE(serverState()["requests"].empty());
    EXPECT_EQ(account.finishCount("T1"), 1);
    EXPECT_EQ(ledger("inventory").value("com.brevalon.300k", 0), 0);
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.purchase, 0);
}

TEST_F(StoreServerTest, AProofTheServerRefusesIsKeptAndNotFinished) {
    startClient();
    billing->forgeProofs = true;
    InApppPurchase::buyItem("com.brevalon.50m");
    frames();
    waitForCredit();
    // The server notes a request before it judges the proof, so T1 is listed here and missing from
    // the credits below.
    EXPECT_EQ(serverState()["requests"], nlohmann::json::array({"T1"}));
    EXPECT_TRUE(serverState()["credited"].empty());
    EXPECT_EQ(account.finishCount("T1"), 0);
    EXPECT_FALSE(ledger("pending")["T1"].is_null());
    // Runs past the delay after which a credited balance would be applied, so an unchanged balance
    // means that nothing was scheduled.
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin);
}

TEST_F(StoreServerTest, TheOfferScenariosOfTheServer) {
    startClient();
    // Each row is a server scenario and the state it must leave: whether the update succeeded,
    // which offers are held, whether the sale pop-up opens and whether it has the fallback close
    // button. Holding an offer does not mean showing it: "no-interval" holds both and shows none.
    struct Case {
        const char* scenario;
        bool updated, sale, special;
        bool shown;
        bool fallbackClose;
    } cases[] = {
        {"refused", false, false, false, false, false},
        {"no-buttons", true, false, false, false, false},
        {"no-interval", true, true, true, false, false},
        {"special-only", true, false, true, false, false},
        {"no-close", true, true, true, true, true},
        {"standard", true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Each row starts afresh. The old helper is dropped before the "campaign" store is cleared
        // and a new one is made only afterwards; otherwise counters or a pop-up from the row
        // before could decide this one.
        CampaignHelper::resetInstance();
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        plat::LocalStore::named("campaign").clear();
        CampaignHelper::getInstance().increaseLoses();  // sale A holds
        testSwitch({{"campaigns", c.scenario}});
        CampaignHelper::getInstance().updateCampaignEvents(
            [](bool ok) { if (ok) CampaignHelper::getInstance().checkCampaign(); });
        ASSERT_TRUE(pumpUntil(runtime, [] { return !CampaignHelper::getInstance().fetching(); }));
        frames(600);
        EXPECT_EQ(CampaignHelper::getInstance().updated(), c.updated);
        EXPECT_EQ(CampaignHelper::getInstance().saleOffer().has_value(), c.sale);
        EXPECT_EQ(CampaignHelper::getInstance().specialOffer().has_value(), c.special);
        CampaignPopUp* shown = SaleCampaignPopUp::activeInstance();
        EXPECT_EQ(shown != nullptr, c.shown);
        if (shown) {
            EXPECT_EQ(shown->fallbackClose != nullptr, c.fallbackClose);
        }
    }
}

TEST_F(StoreServerTest, TwoPlayersSigningInInTurnEachGetOnlyTheirOwnPurchases) {
    startClient();
    // Copies of the first guest's token and user, so that A can be signed in again after B.
    const Guest a{token, user};
    testSwitch({{"credit", "fail-once"}});
    InApppPurchase::buyItem("com.brevalon.1m800k");
    frames();
    waitForCredit();
    EXPECT_TRUE(serverState()["credited"].empty());

    // B signs in on the same device: A's purchase is not sent for B, not even by its retry.
    const Guest b = newGuest();
    signInAs(b);
    waitForCredit();
    // Long enough for two retries: the first pause is one RETRY_FIRST_MS and the next is twice
    // that, three in all.
    frames(InApppPurchase::RETRY_FIRST_MS * 4);
    waitForCredit();
    EXPECT_EQ(serverState()["requests"], nlohmann::json::array({"T1"}));
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    waitForCredit();
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), b.user["coin"].get<double>() + 50000);

    // A again: A's purchase is A's.
    signInAs(a);
    waitForCredit();
    const nlohmann::json state = serverState();
    // A's failed request, B's own purchase, then A's purchase again once A is back.
    EXPECT_EQ(state["requests"], nlohmann::json::array({"T1", "T2", "T1"}));
    EXPECT_EQ(state["creditedTo"], nlohmann::json({{"T1", a.user["_id"]}, {"T2", b.user["_id"]}}));
    EXPECT_EQ(account.finishCount("T1"), 1);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 1800000);
}

// A purchase under way is released in two ways: by a report that it ended, even when the report
// has an empty product id, or by PURCHASE_TIMEOUT_MS when the store stays silent.
TEST_F(StoreServerTest, AReportNamingNoProductOrNoReportAtAllFreesTheNextPurchase) {
    startClient();
    billing->outcomes = {FakeBilling::Outcome::Cancelled, FakeBilling::Outcome::Silent};
    billing->reportProductAs = "";
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    frames();
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());
    EXPECT_EQ(account.finishCount("T1"), 1);

    InApppPurchase::buyItem("com.brevalon.300k");  // the store never answers this one
    frames(InApppPurchase::PURCHASE_TIMEOUT_MS);
    EXPECT_FALSE(InApppPurchase::purchaseInFlight());

    billing->reportProductAs.reset();
    InApppPurchase::buyItem("com.brevalon.300k");
    frames();
    waitForCredit();
    // T3, because the silent purchase used up T2 although it was never reported.
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T3", "com.brevalon.300k"}}));
    EXPECT_EQ(account.finishCount("T3"), 1);
}

// With two refusals, the first request goes out at once, the second after one RETRY_FIRST_MS and
// the third after two more. The check halfway through that second pause must still find two
// requests.
TEST_F(StoreServerTest, ACreditFailingThenSucceedingWithinTheRun) {
    startClient();
    testSwitch({{"credit", "fail-2"}});
    InApppPurchase::buyOffer("com.brevalon.special.coin1");
    frames();
    waitForCredit();
    EXPECT_EQ(shownToastText(), StoreTexts::CHIPS_ON_THEIR_WAY.tr);
    EXPECT_EQ(requestsFor("T1"), 1);

    frames(InApppPurchase::RETRY_FIRST_MS);
    waitForCredit();
    EXPECT_EQ(requestsFor("T1"), 2);
    EXPECT_TRUE(serverState()["credited"].empty());
    // The pause doubles.
    frames(InApppPurchase::RETRY_FIRST_MS);
    waitForCredit();
    EXPECT_EQ(requestsFor("T1"), 2);
    frames(InApppPurchase::RETRY_FIRST_MS);
    waitForCredit();
    EXPECT_EQ(requestsFor("T1"), 3);
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T1", "com.brevalon.special.coin1"}}));
    EXPECT_EQ(account.finishCount("T1"), 1);
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.used_special, 1);
    frames(InAppCredit::APPLY_DELAY_MS);
    EXPECT_EQ(storedCoin(), startingCoin + 1000000);
    // Even the longest pause brings no fourth request, so the credit has ended the retries.
    frames(InApppPurchase::RETRY_LONGEST_MS);
    waitForCredit();
    EXPECT_EQ(requestsFor("T1"), 3);
}

// The server's switch back to "ok" calls off refusals still to come.
TEST_F(StoreServerTest, TheServerSwitchedBackToOkCreditsTheNextPurchase) {
    startClient();
    testSwitch({{"credit", "fail-3"}});
    testSwitch({{"credit", "ok"}});
    InApppPurchase::buyItem("com.brevalon.50k");
    frames();
    waitForCredit();
    EXPECT_EQ(serverState()["credited"], nlohmann::json({{"T1", "com.brevalon.50k"}}));
    EXPECT_EQ(account.finishCount("T1"), 1);
}

TEST_F(StoreServerTest, MoreThanTwoHundredPurchasesAndTheFirstReportedAgain) {
    startClient();
    // Leaves 200 newer transactions after T1. A client that remembered only the latest 200 would
    // send T1 to the server again.
    constexpr int PURCHASES = 201;
    for (int i = 0; i < PURCHASES; ++i) {
        InApppPurchase::buyItem("com.brevalon.50k");
        frames();
        // An ASSERT inside waitForCredit() leaves only that helper. This check ends the test at
        // the first wait that fails, instead of letting up to 201 of them run out.
        ASSERT_NO_FATAL_FAILURE(waitForCredit());
    }
    EXPECT_EQ(serverState()["credited"].size(), static_cast<std::size_t>(PURCHASES));
    EXPECT_EQ(account.finishCount("T1"), 1);
    billing->reportTogether(
        {{"com.brevalon.50k", "T1", plat::PurchaseState::Purchased, testProof("com.brevalon.50k", "T1")}});
    frames();
    frames();
    waitForCredit();
    EXPECT_EQ(requestsFor("T1"), 1);
    EXPECT_EQ(account.finishCount("T1"), 2);
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.purchase, PURCHASES);
}

}  // namespace
}  // namespace okey::test
