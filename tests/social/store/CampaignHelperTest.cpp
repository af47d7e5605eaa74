// The campaign counters in their store, the fetch of the offers and the
// check that opens them, on the manual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/net/HttpClient.h"
#include "shell/controls/ExtButton.h"
#include "social/store/CampaignPopUp.h"
#include "social/store/StoreStartup.h"
#include "social/store/StoreFixture.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey::test {
namespace {

// Milliseconds, so a product such as 23 * HOUR can be added to epoch milliseconds or handed to the
// manual clock as it is.
constexpr int64_t HOUR = CampaignRules::HOUR_MS;

// Parses with exceptions off: a file that can't be opened or holds broken JSON gives a discarded
// value, for which is_object() is false. Indexing such a value by key throws, which is why the
// first test asserts is_object() before it looks inside.
nlohmann::json readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
}

// A whole reply as the server sends it; fetched() takes the inner "campaigns" object out of it,
// while the fetch tests serve the full text. Both offers have an interval of 24 hours and a close
// button as their single button, so buttons.front() is the close button in the tests below.
const char* OFFERS = R"({"status":true,"data":{"campaigns":{
    "sale":{"image":"media/campaigns/sale.png","imageWidth":1200,"imageHeight":760,"interval":24,
            "product_id":"com.brevalon.sale.coin1",
            "buttons":[{"type":"close","image":"media/campaigns/close.png","x":1140,"y":62,"width":100,"height":100}]},
    "special":{"image":"media/campaigns/special.png","imageWidth":1200,"imageHeight":760,"interval":24,
            "product_id":"com.brevalon.special.coin1",
            "buttons":[{"type":"close","image":"media/campaigns/close.png",
                        "x":1140,"y":62,"width":100,"height":100}]}}}})";

class CampaignHelperTest : public StoreFixture {
protected:
    // Asks for the singleton on every call, so no test carries a reference to the helper across
    // restart().
    CampaignHelper& campaigns() { return CampaignHelper::getInstance(); }
    std::filesystem::path file() const { return dataDir / "campaign.json"; }
    // The offers as a successful fetch leaves them.
    void fetched() { campaigns().setCampaigns(nlohmann::json::parse(OFFERS)["data"]["campaigns"]); }
    int popUps() { return plat::ui::PopUpManager::instance().popUpCount(); }
    // Plays the start of another run over the same data directory: the session counters begin at
    // zero again, while what was written to campaign.json is read back.
    void restart() {
        restartClient();
        StaticPool::initMetrics(W, H, "Linux");
    }
};

TEST_F(CampaignHelperTest, TheStoreIsMadeOnFirstUseAndEveryChangeIsOnDiskAtOnce) {
    // The call alone, with no counter changed, has to create the file that the next line reads.
    campaigns();
    auto stored = readFile(file());
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["campaigns"]["sale"]["last_show_at"], 0);
    EXPECT_EQ(stored["campaigns"]["special"]["last_show_at"], 0);
    EXPECT_EQ(stored["events"]["total"]["entered_game"], 0);
    EXPECT_EQ(stored["events"]["session"]["collected_daily_bonus"], false);

    // The steps build on one another: each runs on the counters the earlier ones left. Two losses
    // take the chain to 1 and then 2, and the win after them sets it back to 0, so moving or
    // removing a row changes the values expected further down.
    struct Step {
        std::function<void()> op;
        const char* part;
        const char* field;
        // Compared as JSON, where numbers are equal by value: 5000.0 matches whether the file
        // holds an integer or a fraction.
        nlohmann::json value;
    } steps[] = {
        {[&] { campaigns().increaseLoses(); }, "total", "lose_chain", 1},
        {[&] { campaigns().increaseLoses(); }, "session", "lose_chain", 2},
        {[&] { campaigns().increaseWins(); }, "total", "lose_chain", 0},
        {[&] { campaigns().increasePurchase(); }, "session", "purchase", 1},
        {[&] { campaigns().increaseUsedSale(); }, "session", "used_sale", 1},
        {[&] { campaigns().increaseUsedSpecial(); }, "session", "used_special", 1},
        {[&] { campaigns().increaseCanceledSale(); }, "session", "canceled_sale", 1},
        {[&] { campaigns().increaseCanceledSpecial(); }, "session", "canceled_special", 1},
        {[&] { campaigns().increaseFailedTournament(); }, "session", "failed_tournament", 1},
        {[&] { campaigns().setCollectedDailyBonus(true); }, "session", "collected_daily_bonus", true},
        {[&] { campaigns().setStartedChips(5000); }, "session", "started_chips", 5000.0},
        {[&] { campaigns().increaseEnteredGame(); }, "total", "entered_game", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.part) + "." + s.field);
        s.op();
        // The file is read straight after the operation, with no frame or deferred work run in
        // between, so a write that was merely scheduled would fail here.
        EXPECT_EQ(readFile(file())["events"][s.part][s.field], s.value);
    }
    // The win cleared lose_chain but not the number of losses: the two are counted apart, so loses
    // is still 2.
    EXPECT_EQ(campaigns().counters().session.wins, 1);
    EXPECT_EQ(campaigns().counters().session.loses, 2);
}

TEST_F(CampaignHelperTest, TheSessionStartsAnewEachRunAndTheTotalsStay) {
    StoreStartup::countStart();
    campaigns().increaseLoses();
    campaigns().increasePurchase();
    restart();
    // The second run has to count its own start: one call in each run makes the 2 expected in
    // entered_game. The loss from the first run stays in the total chain, while its session twin
    // is back at 0.
    StoreStartup::countStart();
    const auto& c = campaigns().counters();
    EXPECT_EQ(c.total.entered_game, 2);
    EXPECT_EQ(c.total.lose_chain, 1);
    EXPECT_EQ(c.session.lose_chain, 0);
    EXPECT_EQ(c.session.purchase, 0);
}

TEST_F(CampaignHelperTest, StartsOnConsecutiveDaysLengthenTheChain) {
    // 2026-01-01 23:00 UTC, then 01:00 the next day, then 20:00 that day, then 25 hours later.
    clock.setEpochStart(1767225600000 + 23 * HOUR);
    StoreStartup::countStart();
    EXPECT_EQ(campaigns().counters().total.daily_entered_chain, 0);
    // Starts the client again the given number of hours after the previous start, not after the
    // first one. The clock moves before the restart, so the new run sees the later time from its
    // beginning.
    auto startAt = [&](int64_t hoursLater) {
        clock.advance(hoursLater * HOUR);
        restart();
        StoreStartup::countStart();
        return campaigns().counters().total.daily_entered_chain;
    };
    // From 23:00 to 01:00 is 2 hours and another day, so the chain grows from 0 to 1.
    EXPECT_EQ(startAt(2), 1);
    // 20:00 on the same day adds nothing to the chain, but doesn't cut it either.
    EXPECT_EQ(startAt(19), 1);
    // The next day but 25 hours later is past the 24-hour limit: the chain doesn't grow, and it
    // keeps its 1 instead of falling to 0.
    EXPECT_EQ(startAt(25), 1);
    EXPECT_EQ(campaigns().counters().total.entered_game, 4);
}

TEST_F(CampaignHelperTest, ChipsOfTheStoredUserAreCopiedOnEveryWrite) {
    StoreStartup::countStart();
    store().setObject("user", {{"_id", "u1"}, {"coin", 4000}}, true);
    // No campaign method was called in between: the write to the stored user is enough to bring
    // total.chips up to date.
    EXPECT_EQ(campaigns().counters().total.chips, 4000);
    store().setProperty("user", "coin", "not chips", true);
    // A coin value that isn't a number counts as 0 chips; the earlier 4000 is not kept.
    EXPECT_EQ(campaigns().counters().total.chips, 0);
    store().setProperty("user", "coin", 2500, true);
    // Signing in takes the chips of that moment as the session's starting amount, so the coin
    // value must be stored before this call.
    StoreStartup::signedIn();
    EXPECT_EQ(campaigns().counters().session.started_chips, 2500);
}

TEST_F(CampaignHelperTest, AWriteCutShortLeavesTheCountersAsTheyWere) {
    campaigns().increaseLoses();
    campaigns().increaseLoses();
    // A crash in the middle of the next write leaves its half-written
    // temporary file beside the store, never a half-written store.
    { std::ofstream(dataDir / "campaign.json.tmp-Zq81kd") << R"({"campaigns":{"sale":{"last_sh)"; }
    // Makes the helper read the file again, so the 2 below comes from disk and not from memory.
    restart();
    EXPECT_EQ(campaigns().counters().total.lose_chain, 2);
    campaigns().increaseLoses();
    // The leftover temporary file doesn't stop the next write, which again leaves a complete file.
    EXPECT_EQ(readFile(file())["events"]["total"]["lose_chain"], 3);
}

TEST_F(CampaignHelperTest, ADamagedStoreIsKeptAsideAndNoCounterGoesBelowZero) {
    {
        // Written before the helper is first used, so this is what it loads. The text is valid
        // JSON with wrong contents: a number in place of the sale object, a string and two
        // negative counters. Each of the three counters is read as 0.
        std::ofstream(file())
            << R"({"campaigns":{"sale":7},"events":{"total":{"lose_chain":-4,"entered_game":"x","chips":-10}}})";
    }
    EXPECT_EQ(campaigns().counters().total.lose_chain, 0);
    EXPECT_EQ(campaigns().counters().total.entered_game, 0);
    EXPECT_EQ(campaigns().counters().total.chips, 0);
    campaigns().increaseWins();
    EXPECT_EQ(campaigns().counters().total.lose_chain, 0);
    campaigns().increaseLoses();
    EXPECT_EQ(campaigns().counters().total.lose_chain, 1);
    // The next save has put a proper object where the damaged file had the number 7.
    EXPECT_TRUE(readFile(file())["campaigns"]["sale"].is_object());
    restart();
    { std::ofstream(file()) << "{not json"; }
    // Text that isn't JSON at all can't be read field by field: the file is kept under the
    // .corrupt name and the counters start from zero. The chain stood at 1 before, so the 0 below
    // shows that nothing was carried over.
    restart();
    EXPECT_EQ(campaigns().counters().total.lose_chain, 0);
    EXPECT_TRUE(std::filesystem::exists(dataDir / "campaign.json.corrupt"));
}

TEST_F(CampaignHelperTest, TheCheckOpensOneOfferPerScenarioAndInterval) {
    fetched();
    campaigns().increaseLoses();  // sale A
    campaigns().checkCampaign();
    ASSERT_TRUE(SaleCampaignPopUp::activeInstance());
    EXPECT_FALSE(SpecialCampaignPopUp::activeInstance());
    // A show is recorded at the moment of opening, under its kind and its scenario letter, both in
    // memory and on disk. The interval of sale A is counted from this time.
    EXPECT_EQ(campaigns().lastShowAt(OfferKind::Sale, 'A'), clock.epochMs());
    EXPECT_EQ(readFile(file())["campaigns"]["sale"]["A"]["last_show_at"], clock.epochMs());

    // While it is open no second one, of either kind.
    campaigns().checkCampaign();
    EXPECT_EQ(popUps(), 1);

    // Closed with its button: special J holds, the sale A waits for its interval.
    SaleCampaignPopUp::activeInstance()->buttons.front()->triggered.dispatch();
    frames(200);
    EXPECT_FALSE(SaleCampaignPopUp::activeInstance());
    EXPECT_EQ(campaigns().counters().session.canceled_sale, 1);
    // The loss still calls for sale A, but A was shown moments ago and its 24 hours aren't over.
    // The cancel just counted makes special J hold, and the special side is still tried when the
    // sale side is throttled.
    campaigns().checkCampaign();
    EXPECT_FALSE(SaleCampaignPopUp::activeInstance());
    ASSERT_TRUE(SpecialCampaignPopUp::activeInstance());
    SpecialCampaignPopUp::activeInstance()->close();
    frames(200);
    EXPECT_EQ(campaigns().counters().session.canceled_special, 0);  // closed by code, not by its button

    // 23 hours is less than the interval of both sale A and special J, so nothing opens. One more
    // hour completes 24 for sale A, and the unbroken losing chain brings it back.
    clock.advance(23 * HOUR);
    campaigns().checkCampaign();
    EXPECT_EQ(popUps(), 0);
    clock.advance(HOUR);
    campaigns().checkCampaign();
    EXPECT_TRUE(SaleCampaignPopUp::activeInstance());
}

TEST_F(CampaignHelperTest, NothingIsShownBeforeTheOffersAreFetched) {
    // The same loss opens sale A in the test before; here no offers were set, so the check does
    // nothing.
    campaigns().increaseLoses();
    campaigns().checkCampaign();
    EXPECT_EQ(popUps(), 0);
}

// Runs the helper against a local server whose reply a test can swap. The server's handler uses
// mutex and next, so both are declared before it: they exist when it starts and are destroyed
// after it.
class CampaignFetchTest : public CampaignHelperTest {
protected:
    // The members are built before this body runs, so the server already has its origin, which the
    // URL pool and the client's plain HTTP list both need.
    CampaignFetchTest() {
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {server.origin()};
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
    }
    // The global client pointer is cleared before the members go, since this body runs ahead of
    // their destruction and the pointer isn't an owner.
    ~CampaignFetchTest() override { plat::HttpClient::setInstance(nullptr); }

    // The reply stays in force for every later request until another one is set.
    void answer(std::function<HttpReply()> reply) {
        std::lock_guard lock(mutex);
        next = std::move(reply);
    }

    std::mutex mutex;
    std::function<HttpReply()> next = [] { return HttpReply::json(200, OFFERS); };
    LocalHttpServer server{[this](const RecordedRequest&) {
        std::lock_guard lock(mutex);
        return next();
    }};
    std::unique_ptr<plat::HttpClient> client;
};

TEST_F(CampaignFetchTest, TheFetchTellsItsCallerOnSuccessAndOnFailureOnly) {
    URLLoaderInline::setGlobal("token", "tok");
    std::vector<bool> answers;
    // Runs one fetch to its end. The assertions leave just this lambda when they fail, not the
    // test around it.
    auto fetch = [&] {
        campaigns().updateCampaignEvents([&](bool ok) { answers.push_back(ok); });
        ASSERT_TRUE(campaigns().fetching());
        ASSERT_TRUE(pumpUntil(runtime, [&] { return !campaigns().fetching(); }));
    };
    answer([] { return HttpReply::json(200, R"({"status":false,"message":"no"})"); });
    fetch();
    // A reply with status false ends the fetch without calling the caller back, neither with true
    // nor with false, and no offers count as fetched.
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(campaigns().updated());

    answer([] { return HttpReply::closeConnection(); });
    fetch();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(campaigns().updated());

    answer([] { return HttpReply::json(200, OFFERS); });
    fetch();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(campaigns().updated());
    ASSERT_TRUE(campaigns().saleOffer());
    EXPECT_EQ(campaigns().saleOffer()->productId, "com.brevalon.sale.coin1");
    // The global token travels in the query of the request.
    EXPECT_NE(server.lastRequest()->query.find("token=tok"), std::string::npos);
    EXPECT_EQ(server.lastRequest()->path, "/api/users/campaigns");

    // A failure later keeps the offers of the earlier success.
    answer([] { return HttpReply::closeConnection(); });
    fetch();
    EXPECT_TRUE(campaigns().saleOffer());
}

TEST_F(CampaignFetchTest, AnOwnerThatIsGoneIsNotCalledBack) {
    bool called = false;
    {
        // The owner dies at the end of this block, before the runtime is pumped for the reply. The
        // callback is dropped with it, yet the offers themselves are still taken over, as
        // updated() shows.
        auto owner = std::make_unique<plat::Sprite>();
        campaigns().updateCampaignEvents([&](bool) { called = true; }, owner->lifeLink());
    }
    ASSERT_TRUE(pumpUntil(runtime, [&] { return !campaigns().fetching(); }));
    EXPECT_TRUE(campaigns().updated());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace okey::test
