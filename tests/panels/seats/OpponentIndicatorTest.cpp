// One opponent's badge: turns (growth, glow, bar), taps, names and photos,
// and gift flights.
#include <cmath>

#include "SeatsFixture.h"
#include "panels/OpponentIndicator.h"
#include "platform/anim/Juggler.h"

namespace okey::test {
namespace {

class OpponentIndicatorTest : public SeatsFixture {
protected:
    OpponentIndicatorTest() {
        // The hooks are static and shared by all badges. These capture the fixture, and activeGift
        // is read at the moment of the tap, so a test can change it after the badge is built.
        hooks().openProfile = [this](const std::string& id) { profiles.push_back(id); };
        hooks().openInvitation = [this](const std::string& room, unsigned slot) { invitations.push_back({room, slot}); };
        hooks().activeGift = [this] { return activeGift; };
        badge = stage.addChild(std::make_unique<OpponentIndicator>("top"));
        badge->setPosition(400, 20);
        frames(16);
    }
    static SeatBadgeHooks& hooks() { return OpponentIndicator::hooks; }
    // The growth scales the parent of the content group, not the badge itself, so the badge's own
    // scale would tell nothing.
    float scale() const { return badge->contentGroup()->parent()->scaleX(); }

    OpponentIndicator* badge = nullptr;
    std::vector<std::string> profiles;
    std::vector<std::pair<std::string, unsigned>> invitations;
    // Null at the start, which means that no gift is chosen.
    nlohmann::json activeGift;
};

// The turn runs in steps: 0.5 s of delay, then 0.5 s of growth, with the bar starting together
// with the growth and running for 35 s. It is therefore full 35.5 s after active().
TEST_F(OpponentIndicatorTest, ATurnGrowsTheBadgeAfterHalfASecondAndFillsTheBarOverThirtyFiveSeconds) {
    badge->setUser("p1", "Cem", "");
    badge->active();
    EXPECT_FALSE(badge->giftGroup->visible()) << "the shelf hides at once";
    frames(480);
    EXPECT_FLOAT_EQ(scale(), 1) << "waits its delay";
    EXPECT_FALSE(badge->glowing());
    EXPECT_FLOAT_EQ(badge->barProgress(), 0);

    // 528 ms in total, just past the delay.
    frames(48);  // the growth has started
    EXPECT_TRUE(badge->glowing());
    EXPECT_GT(scale(), 1);
    frames(512);
    EXPECT_NEAR(scale(), OpponentIndicator::GROWN_SCALE, 1e-4);

    // 17,540 ms since active(), so the bar has run for about 17,040 of its 35,000 ms, or 0.49,
    // which the tolerance allows for.
    frames(16500);  // about half the bar's run
    EXPECT_NEAR(badge->barProgress(), 0.5f, 0.02f);
    EXPECT_NEAR(badge->timer()->width(), 0.5f * badge->width(), 0.02f * badge->width()) << "the top badge fills in width";
    EXPECT_FLOAT_EQ(badge->timer()->height(), badge->height());
    frames(18000);
    EXPECT_FLOAT_EQ(badge->barProgress(), 1) << "full 35.5 s after the turn began";

    badge->deactive();
    EXPECT_TRUE(badge->giftGroup->visible());
    EXPECT_FALSE(badge->glowing());
    EXPECT_FLOAT_EQ(badge->barProgress(), 0);
    // About halfway through shrinking from full size, which takes half a second; the next wait
    // goes past its end.
    frames(256);
    EXPECT_LT(badge->growth(), 1) << "shrinking back";
    frames(300);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FLOAT_EQ(badge->growth(), 0);
}

TEST_F(OpponentIndicatorTest, SideBadgesFillTheirBarUpwards) {
    auto* left = stage.addChild(std::make_unique<OpponentIndicator>("left"));
    // The argument is the time already gone in seconds: 17.5 of 35 starts the bar at one half.
    left->active(17.5);
    frames(560);
    EXPECT_NEAR(left->barProgress(), 0.5f, 0.01f);
    EXPECT_NEAR(left->timer()->height(), 0.5f * left->height(), 0.01f * left->height());
    EXPECT_FLOAT_EQ(left->timer()->width(), left->width());
    // Top edge plus height stays at the badge's height, so the bar has to move up as it grows.
    EXPECT_NEAR(left->timer()->y() + left->timer()->height(), left->height(), 0.01f) << "from the bottom";
}

TEST_F(OpponentIndicatorTest, AnEndBeforeTheDelayCancelsTheGrowth) {
    badge->active();
    // Still inside the half second of delay, so the growth is pending and has not begun.
    frames(300);
    badge->deactive();
    frames(2000);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(badge->glowing()) << "a growth still pending must not start after the turn ended";
    EXPECT_FLOAT_EQ(badge->barProgress(), 0);
}

TEST_F(OpponentIndicatorTest, AnEndDuringTheGrowthShrinksFromWhereItStands) {
    badge->active();
    // 208 ms into the growth, which the two checks below confirm is partway and not at either end.
    frames(500 + 208);
    const float reached = badge->growth();
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 0.8f);
    badge->deactive();
    frames(16);
    EXPECT_LT(badge->growth(), reached);
    // The way back takes time in proportion to the growth reached: from 0.4 it is about 200 ms,
    // with two frames to spare.
    frames(static_cast<int64_t>(reached * 500) + 32);
    EXPECT_FLOAT_EQ(badge->growth(), 0);
    EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(OpponentIndicatorTest, TheTurnTimeGoneIsKeptWithinTheBarsRun) {
    struct Case {
        double turnTime;
        float barAtStart;
    };
    // 7 s gone of 35 gives 0.2, and more than 35 counts as full. Negative values start at 0, and
    // so do NaN and infinity, which is not taken for a very long time.
    const Case cases[] = {{-4, 0}, {0, 0}, {7, 0.2f}, {35, 1}, {90, 1}, {NAN, 0}, {INFINITY, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("turnTime " + std::to_string(c.turnTime));
        badge->active(c.turnTime);
        frames(512);  // the growth has started: the bar starts with it
        EXPECT_NEAR(badge->barProgress(), c.barAtStart, 0.005f);
        // Longer than the whole run, so the bar is full whatever it started from.
        frames(36000);
        EXPECT_FLOAT_EQ(badge->barProgress(), 1);
        badge->deactive();
        // Lets the badge shrink back completely, as the next case uses the same one.
        frames(600);
    }
}

// A player can leave during their own turn. Clearing the seat removes the id and the name, while
// the running turn and the opening score belong to the seat and go on.
TEST_F(OpponentIndicatorTest, ClearingTheActiveSeatKeepsItsGlowBarAndScore) {
    badge->setUser("p1", "Cem", "");
    badge->setOpeningScore(123);
    badge->active();
    frames(2000);
    const float bar = badge->barProgress();
    badge->clearUser();
    EXPECT_FALSE(badge->playerId());
    EXPECT_EQ(badge->playerName().text(), "");
    EXPECT_TRUE(badge->glowing());
    frames(1000);
    EXPECT_GT(badge->barProgress(), bar);
    EXPECT_EQ(badge->openingScoreLabel().text(), "123");
}

TEST_F(OpponentIndicatorTest, DeactiveOnABadgeNeverActiveOnlyShowsTheShelf) {
    // Hidden by hand, so that showing it again can be put down to deactive().
    badge->giftGroup->setVisible(false);
    badge->deactive();
    EXPECT_TRUE(badge->giftGroup->visible());
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(badge->glowing());
    // An empty juggler shows that no shrinking was started for a badge that had not grown.
    EXPECT_EQ(plat::Juggler::main().size(), 0u);
}

// No user is set, so the seat is empty. The invitation goes before the gift check: even a chosen
// gift in gift state is not sent.
TEST_F(OpponentIndicatorTest, ATapInvitesToAnEmptySeatInEveryState) {
    GameCoordinator::getInstance().roomId = "room-7";
    badge->slotId = 1;
    for (bool gift : {false, true}) {
        badge->giftState = gift;
        activeGift = {{"id", 5}, {"thumbnail", "g.png"}};
        tapOn(*badge);
    }
    EXPECT_EQ(invitations, (std::vector<std::pair<std::string, unsigned>>{{"room-7", 1}, {"room-7", 1}}));
    EXPECT_TRUE(gifts.sent.empty());
    EXPECT_TRUE(profiles.empty());
}

TEST_F(OpponentIndicatorTest, ATapInGiftStateSendsTheChosenGiftOnceOtherwiseOpensTheProfile) {
    badge->setUser("p1", "Cem", "");
    struct Case {
        bool giftState;
        nlohmann::json chosen;
        // Expected counts after one tap. A tap sends or opens the profile, not both, and with an
        // unusable gift it does neither.
        size_t sends;
        size_t profiles;
    };
    const Case cases[] = {
        {false, nullptr, 0, 1},
        {false, {{"id", 5}}, 0, 1},           // a gift chosen but no gift state
        {true, nullptr, 0, 1},                // gift state, nothing chosen
        {true, {{"id", 5}}, 1, 0},
        {true, {{"id", "rose"}}, 1, 0},       // the id goes as the server gave it
        {true, {{"label", "no id"}}, 0, 0},   // an unusable choice: logged, nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.dump() + (c.giftState ? " in gift state" : ""));
        // Both records are emptied for each case, since they would otherwise add up over the
        // shared badge.
        gifts.sent.clear();
        profiles.clear();
        badge->giftState = c.giftState;
        activeGift = c.chosen;
        tapOn(*badge);
        ASSERT_EQ(gifts.sent.size(), c.sends);
        // Without this guard the case with no id would read a missing key from a const JSON
        // object, which is undefined.
        if (c.sends) {
            EXPECT_EQ(gifts.sent[0].first, "p1");
            EXPECT_EQ(gifts.sent[0].second, c.chosen["id"]);
        }
        EXPECT_EQ(profiles.size(), c.profiles);
        if (c.profiles) EXPECT_EQ(profiles[0], "p1");
    }
}

TEST_F(OpponentIndicatorTest, AFingerLiftedOffTheBadgeIsNoTap) {
    badge->setUser("p1", "Cem", "");
    auto b = *badge->stageBounds();
    stage.processTouch(1, plat::TouchPhase::Began, b.x + 10, b.y + 10, 0);
    // The release lies 200 units below the badge's lower edge, so the touch ends outside although
    // it began inside.
    stage.processTouch(1, plat::TouchPhase::Ended, b.x + 10, b.bottom() + 200, 40);
    EXPECT_TRUE(profiles.empty());
}

TEST_F(OpponentIndicatorTest, NamesArePlainTextAndPhotosComeFromTheServersAddress) {
    badge->setUser("p1", "Ali\n<b>Veli</b>\t", "uploads/p1.png");
    // The line break and the tab each turn into one space, which leaves one at the end, and tags
    // stay as letters.
    EXPECT_EQ(badge->playerName().text(), "Ali <b>Veli</b> ");
    EXPECT_EQ(badge->playerImage().source(), "http://127.0.0.1:3000/uploads/p1.png");
    EXPECT_TRUE(badge->playerImage().visible());

    badge->setUser("p2", "Cem", "https://cdn.example.com/c.png");
    EXPECT_EQ(badge->playerImage().source(), "https://cdn.example.com/c.png");

    // A path that climbs out of the server or names another scheme is not
    // loaded; the stand-in picture shows instead.
    for (const char* bad : {"../../etc/passwd", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        badge->setUser("p3", "Can", bad);
        EXPECT_EQ(badge->playerImage().source(), "") << bad;
        EXPECT_EQ(badge->playerImage().texture(), StaticPool::am().getTexture("img_no_photo")) << bad;
    }
}

TEST_F(OpponentIndicatorTest, TheNameBoxIsLongerAndStartsEarlierOnAnEmptySeat) {
    badge->setUser("p1", "Cem", "");
    const float withPhoto = badge->playerName().width();
    const float startWithPhoto = badge->playerName().x();
    badge->clearUser();
    // The box grows from 100 to 166 units and starts 66 units earlier, so its right edge stays in
    // place.
    EXPECT_NEAR(badge->playerName().width() / withPhoto, 166.0f / 100.0f, 1e-3);
    EXPECT_NEAR(startWithPhoto - badge->playerName().x(), 66 * StaticPool::STAGE_WIDTH_RATIO, 1e-3);
    EXPECT_FALSE(badge->playerImage().visible());
}

TEST_F(OpponentIndicatorTest, GiftsFlyIntoTheShelfAndDimTheOlderOnes) {
    auto* sender = stage.addChild(std::make_unique<OpponentIndicator>("left"));
    sender->setPosition(20, 300);
    frames(16);
    // Pictures in flight are children of the shared top layer, not of either badge, and join the
    // shelf on landing.
    auto* layer = plat::ui::PopUpManager::instance().topLayer();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(badge->addGiftTween(sender, {{"id", i}, {"thumbnail", "gifts/rose.png"}}));
        EXPECT_EQ(badge->giftsInFlight(), 1);
        // The picture was added last, so it is the layer's last child.
        auto* picture = dynamic_cast<plat::ui::ImageLoader*>(layer->getChildAt(layer->numChildren() - 1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->source(), "http://127.0.0.1:3000/gifts/rose.png");
        auto from = *sender->stageCentre();
        EXPECT_NEAR(picture->x(), from.x, 1);
        EXPECT_NEAR(picture->y(), from.y, 1);
        // The flight is over within this wait, so there is one gift in the air at a time.
        frames(784);
        EXPECT_EQ(badge->giftsInFlight(), 0);
    }
    auto shelf = badge->gifts();
    ASSERT_EQ(shelf.size(), 3u);
    // The first gift has been dimmed twice by now and still has 0.25: the value is set, not
    // multiplied.
    EXPECT_FLOAT_EQ(shelf[0]->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(shelf[1]->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(shelf[2]->alpha(), 1);
    EXPECT_FLOAT_EQ(shelf[2]->x(), 0);
    EXPECT_FLOAT_EQ(shelf[2]->y(), 0);
    EXPECT_EQ(layer->numChildren(), 0) << "nothing left on the top layer";
}

// A missing sender, a sender off the stage, a picture path that climbs out of the server and a
// gift that is no object are each refused before a picture reaches the layer.
TEST_F(OpponentIndicatorTest, AFlightThatCannotBeSetUpLeavesNothing) {
    auto offStage = std::make_unique<OpponentIndicator>("left");
    auto* layer = plat::ui::PopUpManager::instance().topLayer();
    EXPECT_FALSE(badge->addGiftTween(nullptr, {{"thumbnail", "g.png"}}));
    EXPECT_FALSE(badge->addGiftTween(offStage.get(), {{"thumbnail", "g.png"}}));
    EXPECT_FALSE(badge->addGiftTween(badge, {{"thumbnail", "../secret"}}));
    EXPECT_FALSE(badge->addGiftTween(badge, "not a gift"));
    EXPECT_EQ(layer->numChildren(), 0);
    // Waits longer than a flight takes, so a late arrival on the shelf would show.
    frames(1000);
    EXPECT_TRUE(badge->gifts().empty());
}

TEST_F(OpponentIndicatorTest, DisposingStopsTheTurnAndTakesAFlyingGiftAlong) {
    auto* sender = stage.addChild(std::make_unique<OpponentIndicator>("right"));
    sender->setPosition(1100, 300);
    frames(16);
    badge->active();
    // 200 ms into the growth, so the turn's animations and a flight are running when the badge is
    // disposed.
    frames(700);
    ASSERT_TRUE(badge->addGiftTween(sender, {{"thumbnail", "g.png"}}));
    auto* layer = plat::ui::PopUpManager::instance().topLayer();
    ASSERT_EQ(layer->numChildren(), 1);
    // Disposal has to come before the removal, because the badge must not be used after it has
    // left the stage. The pointer is cleared for the same reason.
    plat::ui::disposeTree(*badge);
    stage.removeChild(badge);
    badge = nullptr;
    frames(16);
    EXPECT_EQ(layer->numChildren(), 0);
    // The growth, the bar and the flight have all left the juggler, so nothing is due to act on
    // the badge any more.
    EXPECT_EQ(plat::Juggler::main().size(), 0u);
    // Runs on past the time when the flight would have landed, to bring out a callback that still
    // reaches for the badge.
    frames(2000);
}

}  // namespace
}  // namespace okey::test
