// The bonus button on the manual clock: the count-down from the stored time,
// read again from the wall clock at each tick, the ready state, and the tap.
#include <chrono>
#include <string>

#include <date/date.h>

#include "lobby/BonusButton.h"
#include "lobby/LobbyFixture.h"
#include "platform/display/FragmentFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/AnchorLayout.h"

namespace okey::test {
namespace {

// The time keeps its milliseconds, so %T prints a fraction: 2500 becomes 1970-01-01T00:00:02.500Z.
// Without it a wait of 2500 ms would be cut to whole seconds and the counts expected below would
// shift.
std::string isoAt(int64_t epochMs) {
    return date::format("%FT%TZ", date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(epochMs)));
}

class BonusButtonTest : public LobbyFixture {
protected:
    // A button hanging in a group laid out the way the lobby lays it out.
    BonusButton* hang(const json& coinBonusTime) {
        // The user is stored before the button is built, so the bonus time is already there
        // whenever the button first reads it.
        setUser({{"_id", "u1"}, {"coin", 1200}, {"timers", {{"coin_bonus_time", coinBonusTime}}}});
        auto group = std::make_unique<plat::ui::LayoutGroup>();
        group->setLayout(std::make_shared<plat::ui::AnchorLayout>());
        // The height loses the same 113 that the group is moved down by, which keeps its bottom
        // edge at H; change the two together.
        group->setSize(W, H - 113);
        group->setY(113);
        holder = stage.addChild(std::move(group));
        BonusButton* b = holder->addChild(std::make_unique<BonusButton>());
        // These 16 ms count towards the first tick, so a test that then runs 980 ms stands at 996,
        // just short of it.
        frames(16);
        return b;
    }
    int64_t wall() const { return clock.epochMs(); }

    plat::DisplayRef<plat::ui::LayoutGroup> holder;
};

TEST_F(BonusButtonTest, CountsDownToTheStoredTimeAndThenOffersTheChips) {
    // With 2500 ms to go, the ticks after one, two and three seconds find 1500, 500 and -500 ms
    // left: 00:00:01, then 00:00:00 while still not ready, then ready.
    BonusButton* b = hang(isoAt(wall() + 2500));
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(b->isCounting());
    const std::string before = b->labelText();
    frames(980);
    EXPECT_EQ(b->labelText(), before) << "the first tick comes a second after the start";
    frames(40);
    EXPECT_EQ(b->labelText(), "00:00:01");
    frames(1000);
    EXPECT_EQ(b->labelText(), "00:00:00");
    EXPECT_FALSE(b->isReady());
    frames(1000);
    EXPECT_TRUE(b->isReady());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->labelText(), "Günlük Hediye Çipi Al!");
    ASSERT_NE(b->glow(), nullptr);
    EXPECT_EQ(b->glow()->color(), 0xFFFF00u);
    // It drops to its ready place and blinks every second.
    frames(600);
    // The 600 ms cover the move to this place and also put the alpha readings well between two
    // blinks, so each further second crosses exactly one.
    EXPECT_NEAR(b->anchor().top(), -30 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);
    const float alpha = b->glow()->alpha();
    frames(1000);
    EXPECT_NE(b->glow()->alpha(), alpha);
    frames(1000);
    EXPECT_EQ(b->glow()->alpha(), alpha);
}

TEST_F(BonusButtonTest, APastTimeIsReadyAtTheFirstTick) {
    BonusButton* b = hang(isoAt(wall() - 60000));
    // Even a time long past waits for the tick: after 516 ms nothing is offered, after 1036 ms it
    // is.
    frames(500);
    EXPECT_FALSE(b->isReady());
    frames(520);
    EXPECT_TRUE(b->isReady());
}

TEST_F(BonusButtonTest, HoursAreShownModuloADay) {
    BonusButton* b = hang(isoAt(wall() + 26 * 3600 * 1000LL));
    // One second into 26 hours leaves 25:59:59, and dropping the full day gives 01:59:59.
    frames(1010);
    EXPECT_EQ(b->labelText(), "01:59:59");
    // The first count of a button goes to its counting place.
    EXPECT_NEAR(b->anchor().top(), -70 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);
}

TEST_F(BonusButtonTest, ADeviceThatSleptShowsTheRightTimeOnWaking) {
    BonusButton* b = hang(isoAt(wall() + 2 * 3600 * 1000LL));
    frames(1010);
    EXPECT_EQ(b->labelText(), "01:59:59");
    // An hour passes on the wall clock while the loop and its timers sleep.
    clock.setEpochStart(clock.epochMs() - clock.nowMs() + 3600 * 1000LL);
    // Taking nowMs() from epochMs() gives the present start of the wall clock, so the added hour
    // moves the wall time alone. One more tick then makes 01:59:59 less 1:00:01, which is
    // 00:59:58.
    frames(1000);
    EXPECT_EQ(b->labelText(), "00:59:58");
    // Asleep past the bonus time: ready at the next tick, no negative time shown.
    clock.setEpochStart(clock.epochMs() - clock.nowMs() + 2 * 3600 * 1000LL);
    frames(1000);
    EXPECT_TRUE(b->isReady());
}

TEST_F(BonusButtonTest, AStoredTimeThatDoesNotReadLeavesTheButtonDisabled) {
    for (const json& time : {json("soon"), json(12345), json()}) {
        // The first round has no holder yet; later rounds take the old group away so that only one
        // button hangs at a time.
        if (holder) holder->removeFromParent();
        runtime.runDeferred();
        BonusButton* b = hang(time);
        // Five seconds are several tick periods, so a button that was merely slow to start would
        // show itself.
        frames(5000);
        EXPECT_FALSE(b->isCounting()) << time;
        EXPECT_FALSE(b->isReady()) << time;
        EXPECT_FALSE(b->isEnabled()) << time;
    }
}

TEST_F(BonusButtonTest, ATapNeedingAGameWarnsAndStaysReady) {
    answer("/api/users/bonus", {{"status", false}, {"error", "need_a_playing"}});
    BonusButton* b = hang(isoAt(wall() - 1000));
    frames(1100);
    ASSERT_TRUE(b->isReady());
    const json before = store().getObject("user");
    // Lets the button finish its move to the ready place, since the tap aims at its centre.
    frames(600);
    tapCentre(*b);
    ASSERT_TRUE(awaitRequests("/api/users/bonus", 1));
    EXPECT_EQ(field(requestsTo("/api/users/bonus")[0], "bonusType"), "daily");
    EXPECT_EQ(dialog(), "Uyarı | Ödülünüzü almak için en az bir oyun oynamalısınız.");
    EXPECT_TRUE(b->isReady());
    EXPECT_EQ(store().getObject("user"), before);
}

TEST_F(BonusButtonTest, ACollectedBonusStoresTheChipsAndCountsAgain) {
    bool collected = false;
    LobbyHooks::get().setCollectedDailyBonus = [&](bool c) { collected = c; };
    const std::string next = isoAt(wall() + 4 * 3600 * 1000LL);
    answer("/api/users/bonus", {{"status", true}, {"data", {{"new_time", next}, {"new_coin", 2200}}}});
    BonusButton* b = hang(isoAt(wall() - 1000));
    // One second to the first tick and some 600 ms for the move, with a little to spare.
    frames(1700);
    ASSERT_TRUE(b->isReady());
    tapCentre(*b);
    ASSERT_TRUE(awaitRequests("/api/users/bonus", 1));
    EXPECT_EQ(store().getProperty("user", "coin"), 2200);
    EXPECT_EQ(store().getProperty("user", "timers.coin_bonus_time"), next);
    EXPECT_TRUE(collected);
    EXPECT_FALSE(b->isReady());
    EXPECT_TRUE(b->isCounting());
    EXPECT_EQ(b->glow(), nullptr);
    frames(600);
    EXPECT_NEAR(b->anchor().top(), -70 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);
    frames(500);
    // Only the hours are compared: the seconds depend on the time run since the new time was made,
    // about 03:59:57 here.
    EXPECT_EQ(b->labelText().substr(0, 3), "03:");
}

TEST_F(BonusButtonTest, AReplyWithoutUsableValuesWritesNothingOfThem) {
    // The reply reports success, but neither value has a usable form, so the old coin count and
    // the old time must both survive.
    answer("/api/users/bonus", {{"status", true}, {"data", {{"new_time", "later"}, {"new_coin", "lots"}}}});
    const std::string stored = isoAt(wall() - 1000);
    BonusButton* b = hang(stored);
    frames(1100);
    tapCentre(*b);
    ASSERT_TRUE(awaitRequests("/api/users/bonus", 1));
    EXPECT_EQ(store().getProperty("user", "coin"), 1200);
    EXPECT_EQ(store().getProperty("user", "timers.coin_bonus_time"), stored);
}

}  // namespace
}  // namespace okey::test
