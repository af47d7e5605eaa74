// The seat panel: who is drawn where, leaves, turns, slides and balloons.
#include <cmath>

#include "SeatsFixture.h"
#include "panels/ChatBalloon.h"
#include "panels/Opponents.h"

namespace okey::test {
namespace {

// Each test drives one Opponents panel through calls that take a seat number and the local
// player's own seat, then checks three views of the result: the static seat table, the badges and
// the pop-up balloons. Times are exact because the clock moves only inside frames().
class OpponentsTest : public SeatsFixture {
protected:
    OpponentsTest() {
        // The stage owns the panel; the member is a plain pointer for the tests to use.
        panel = stage.addChild(std::make_unique<Opponents>());
        panel->setSize(stage.stageWidth(), stage.stageHeight());
        frames(16);
    }

    // Each player's seat equals their position in the list, so a test can look up the expected
    // name with fullRoom()[seat].
    static std::vector<PlayerRecord> fullRoom() {
        return {{"a", "Ayşe", "a.png", 0}, {"b", "Burak", "b.png", 1}, {"c", "Cem", "c.png", 2}, {"d", "Deniz", "d.png", 3}};
    }
    // Needs a place that has a badge, as the result of badgeAt is used directly.
    const std::string& nameAt(const std::string& place) { return panel->badgeAt(place)->playerName().text(); }
    // Reads the anchor offset a badge slides along: 0 gives left, 1 top, any other value right.
    // The badge must carry AnchorLayoutData.
    static float offset(OpponentIndicator* b, int which) {
        auto* d = dynamic_cast<plat::ui::AnchorLayoutData*>(b->layoutData().get());
        return which == 0 ? d->left() : which == 1 ? d->top() : d->right();
    }

    // Tests that remove the panel from the stage set this to nullptr, since removal frees it.
    Opponents* panel = nullptr;
};

TEST_F(OpponentsTest, EverySeatIsDrawnAroundTheLocalPlayer) {
    struct Case {
        unsigned mySeat;
        std::array<std::string, 4> placeOfSeat;  // seats 0..3
        std::array<unsigned, 4> indexOfSeat;
        std::array<std::string, 3> namesRightTopLeft;
    };
    // The place follows from (seat - mySeat + 4) % 4: 0 is bottom, 1 right, 2 top, 3 left. For own
    // seat 1, seat 0 gives 3 and lands at the left. The index belongs to the place, not to that
    // distance: bottom 0, top 1, right 2, left 3.
    const Case cases[] = {
        {0, {"bottom", "right", "top", "left"}, {0, 2, 1, 3}, {"Burak", "Cem", "Deniz"}},
        {1, {"left", "bottom", "right", "top"}, {3, 0, 2, 1}, {"Cem", "Deniz", "Ayşe"}},
        {2, {"top", "left", "bottom", "right"}, {1, 3, 0, 2}, {"Deniz", "Ayşe", "Burak"}},
        {3, {"right", "top", "left", "bottom"}, {2, 1, 3, 0}, {"Ayşe", "Burak", "Cem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("own seat " + std::to_string(c.mySeat));
        // The same panel is seated again for each case, so every round after the first also checks
        // that old names and places are overwritten.
        panel->setMultiplePlayers(fullRoom(), c.mySeat);
        for (unsigned seat = 0; seat < SEAT_COUNT; ++seat) {
            // An assertion, because the lines below dereference the entry.
            ASSERT_TRUE(Opponents::players[seat]) << seat;
            EXPECT_EQ(Opponents::players[seat]->position, c.placeOfSeat[seat]) << seat;
            EXPECT_EQ(Opponents::players[seat]->index, c.indexOfSeat[seat]) << seat;
            EXPECT_EQ(Opponents::players[seat]->name, fullRoom()[seat].name);
            // The badge of a seat (none for the own one) is the one of its place.
            OpponentIndicator* b = panel->badgeOfSeat(seat, c.mySeat);
            EXPECT_EQ(b, seat == c.mySeat ? nullptr : panel->badgeAt(c.placeOfSeat[seat]));
        }
        EXPECT_EQ(nameAt("right"), c.namesRightTopLeft[0]);
        EXPECT_EQ(nameAt("top"), c.namesRightTopLeft[1]);
        EXPECT_EQ(nameAt("left"), c.namesRightTopLeft[2]);
        // slotId holds the seat number at the table, not the place on screen, so it wraps round:
        // with own seat 3 the right badge has slot 0.
        EXPECT_EQ(panel->rightOpponent->slotId, (c.mySeat + 1) % 4);
        EXPECT_EQ(panel->topOpponent->slotId, (c.mySeat + 2) % 4);
        EXPECT_EQ(panel->leftOpponent->slotId, (c.mySeat + 3) % 4);
    }
}

TEST_F(OpponentsTest, ANewTableClearsTheSeatTableAndTheBadgesOfEmptySeats) {
    panel->setMultiplePlayers(fullRoom(), 0);
    ASSERT_TRUE(Opponents::players[3]);

    // The next table (a new panel, as every hand builds one) has two players.
    auto* next = stage.addChild(std::make_unique<Opponents>());
    // The seat table is static and shared by both panels, so seats 1 and 3 still hold the first
    // room's players until this call clears them.
    next->setMultiplePlayers({{"a", "Ayşe", "", 0}, {"c", "Cem", "", 2}}, 0);
    EXPECT_TRUE(Opponents::players[0]);
    EXPECT_FALSE(Opponents::players[1]) << "left over from the last table";
    EXPECT_TRUE(Opponents::players[2]);
    EXPECT_FALSE(Opponents::players[3]);
    EXPECT_EQ(next->topOpponent->playerName().text(), "Cem");
    EXPECT_FALSE(next->leftOpponent->playerId());
    EXPECT_FALSE(next->rightOpponent->playerId());

    // The same panel given another room empties the badges nobody sits on.
    panel->setMultiplePlayers({{"b", "Burak", "", 1}}, 0);
    EXPECT_EQ(panel->rightOpponent->playerName().text(), "Burak");
    EXPECT_EQ(panel->topOpponent->playerName().text(), "");
    EXPECT_FALSE(panel->leftOpponent->playerId());
}

TEST_F(OpponentsTest, SeatsFromTheServerOutsideTheRoomAreSkipped) {
    // The bad seat stands between two good ones, so finding Cem at the top shows that the loop
    // goes on after skipping an entry.
    panel->setMultiplePlayers({{"a", "Ayşe", "", 0}, {"x", "Kimse", "", 7}, {"c", "Cem", "", 2}}, 0);
    EXPECT_EQ(nameAt("top"), "Cem");
    // Seats run from 0 to 3, which makes 4 the first number outside. Each call taking a seat must
    // ignore such a number without a badge, balloon or toast changing.
    panel->setNewPlayer({"y", "Yok", "", 4}, 0);
    panel->deleteLeftPlayer(9, 0);
    panel->pointActivePlayer(5, 0);
    panel->showBalloon("selam", 4, 0);
    EXPECT_TRUE(panel->balloons().empty());
    for (auto* b : {panel->leftOpponent, panel->topOpponent, panel->rightOpponent}) EXPECT_FALSE(b->isActive());
    EXPECT_EQ(toastText(), "");

    // A bad own seat sets nothing at all.
    panel->setMultiplePlayers(fullRoom(), 4);
    // The first call in this test filled seats 0 and 2, so an empty table here means that the
    // refused call also clears what was there.
    for (const auto& e : Opponents::players) EXPECT_FALSE(e);
}

TEST_F(OpponentsTest, JoinAndLeaveWithOneToastPerPlayer) {
    panel->setMultiplePlayers({{"me", "Ben", "", 2}}, 2);
    panel->setNewPlayer({"d", "Deniz", "", 1}, 2);  // seat 1 is at the left for seat 2
    EXPECT_EQ(nameAt("left"), "Deniz");
    // Seat 1 seen from seat 2 is (1 - 2 + 4) % 4 = 3, the left place, whose index is 3.
    EXPECT_EQ(Opponents::players[1]->index, 3u);
    panel->setNewPlayer({"me2", "Başka", "", 2}, 2);
    EXPECT_EQ(Opponents::players[2]->name, "Ben") << "the own seat is not replaced";

    panel->deleteLeftPlayer(1, 2);
    EXPECT_EQ(toastText(), "Deniz adlı oyuncu masadan ayrıldı.");
    EXPECT_FALSE(Opponents::players[1]);
    EXPECT_FALSE(panel->leftOpponent->playerId());
    EXPECT_EQ(nameAt("left"), "");

    // The first toast has to be gone, or its text would hide whether the second leave raised one.
    frames(4000);  // the toast is gone
    ASSERT_EQ(toastText(), "");
    panel->deleteLeftPlayer(1, 2);
    EXPECT_EQ(toastText(), "") << "a second leave for the seat says nothing";
    panel->deleteLeftPlayer(2, 2);
    EXPECT_TRUE(Opponents::players[2]) << "never the own seat";
}

TEST_F(OpponentsTest, PointingMarksExactlyOneBadgeAndIgnoresTheOwnSeat) {
    panel->setMultiplePlayers(fullRoom(), 0);
    panel->pointActivePlayer(2, 0);
    EXPECT_TRUE(panel->topOpponent->isActive());
    // Only another opponent's turn moves the mark, so the top badge stays active until seat 1 is
    // pointed at.
    panel->pointActivePlayer(0, 0);  // the own turn: the last one marked stays
    EXPECT_TRUE(panel->topOpponent->isActive());
    panel->pointActivePlayer(1, 0);
    EXPECT_TRUE(panel->rightOpponent->isActive());
    EXPECT_FALSE(panel->topOpponent->isActive());
    EXPECT_FALSE(panel->leftOpponent->isActive());
}

TEST_F(OpponentsTest, BadgesSlideAwayAndComeBackInGiftState) {
    panel->hideOpponents();
    // Frames come in 16 ms steps, so this runs 208 ms and catches the slide part of the way.
    frames(200);
    EXPECT_LT(offset(panel->leftOpponent, 0), 0);
    EXPECT_GT(offset(panel->leftOpponent, 0), -panel->leftOpponent->width());
    // Brings the total to 512 ms, by which time each badge is shifted by its full width or height.
    frames(300);
    EXPECT_FLOAT_EQ(offset(panel->leftOpponent, 0), -panel->leftOpponent->width());
    EXPECT_FLOAT_EQ(offset(panel->topOpponent, 1), -panel->topOpponent->height());
    EXPECT_FLOAT_EQ(offset(panel->rightOpponent, 2), -panel->rightOpponent->width());
    // The offsets are layout data; one more frame lets the layout turn them into the badge's x.
    frames(16);
    EXPECT_LT(panel->leftOpponent->x() + panel->leftOpponent->width(), 1) << "off the left edge";

    panel->showOpponents(0, true);
    // w picks the badge and the matching offset side together. No frame runs after showOpponents,
    // so the badges must already be back in place.
    for (int w = 0; w < 3; ++w) {
        auto* b = w == 0 ? panel->leftOpponent : w == 1 ? panel->topOpponent : panel->rightOpponent;
        EXPECT_FLOAT_EQ(offset(b, w), 0) << "at once";
        EXPECT_TRUE(b->giftState);
    }

    panel->hideOpponents();
    frames(500);
    // With the default arguments the badges slide instead of jumping, and the gift state set
    // earlier is taken off again.
    panel->showOpponents();
    for (auto* b : {panel->leftOpponent, panel->topOpponent, panel->rightOpponent}) EXPECT_FALSE(b->giftState);
    frames(208);
    EXPECT_LT(offset(panel->leftOpponent, 0), 0) << "sliding";
    frames(250);
    EXPECT_FLOAT_EQ(offset(panel->leftOpponent, 0), 0);
    EXPECT_FLOAT_EQ(offset(panel->rightOpponent, 2), 0);
}

TEST_F(OpponentsTest, ABalloonStandsTowardsTheMiddleAndFadesOnItsOwnClock) {
    panel->setMultiplePlayers(fullRoom(), 0);
    panel->showBalloon("Bol Şanslar!", 2, 0);  // the top seat
    auto shown = panel->balloons();
    ASSERT_EQ(shown.size(), 1u);
    // This reference turns false once the callout is destroyed, so the test can ask later whether
    // the balloon is gone without touching freed memory.
    plat::DisplayRef<plat::ui::Callout> top(shown[0]);
    EXPECT_EQ(dynamic_cast<ChatBalloon*>(top->content())->text(), "Bol Şanslar!");
    EXPECT_FLOAT_EQ(top->alpha(), 0);
    frames(16);
    EXPECT_EQ(top->currentSide(), plat::ui::CalloutSide::Bottom);
    EXPECT_GE(top->stageBounds()->y, panel->topOpponent->stageBounds()->bottom() - 1) << "below the top badge";

    frames(512);
    EXPECT_FLOAT_EQ(top->alpha(), 1);
    frames(2400);  // 2.9 s after showing
    EXPECT_FLOAT_EQ(top->alpha(), 1);
    // Runs 304 ms, which puts the balloon 3232 ms after showing: past the start of the fade at 3 s
    // but before its end at 3.5 s.
    frames(300);   // fading out from 3 s
    ASSERT_TRUE(top);
    EXPECT_LT(top->alpha(), 1);
    frames(400);
    EXPECT_FALSE(top) << "gone 3.5 s after it was shown";
    EXPECT_TRUE(panel->balloons().empty());

    panel->showBalloon("Selamlar", 1, 0);  // right seat: to the left of its badge
    panel->showBalloon("Tebrikler!", 3, 0);  // left seat: to its right
    frames(16);
    // The balloons come in the order they were shown, so the first is the right seat's and the
    // second the left seat's.
    auto two = panel->balloons();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->currentSide(), plat::ui::CalloutSide::Left);
    EXPECT_LE(two[0]->stageBounds()->right(), panel->rightOpponent->stageBounds()->x + 1);
    EXPECT_EQ(two[1]->currentSide(), plat::ui::CalloutSide::Right);
    EXPECT_GE(two[1]->stageBounds()->x, panel->leftOpponent->stageBounds()->right() - 1);
}

TEST_F(OpponentsTest, BalloonsOfOneSeatOverlapAndEachKeepsItsTime) {
    panel->setMultiplePlayers(fullRoom(), 0);
    panel->showBalloon("bir", 1, 0);
    // Rounded up to 1008 ms. After the next wait the first balloon is 3616 ms old and past its 3.5
    // s, while the second is 2608 ms old and still up.
    frames(1000);
    panel->showBalloon("iki", 1, 0);
    EXPECT_EQ(panel->balloons().size(), 2u);
    frames(2600);  // the first is gone at 3.5 s, the second stays until 4.5 s
    ASSERT_EQ(panel->balloons().size(), 1u);
    EXPECT_EQ(dynamic_cast<ChatBalloon*>(panel->balloons()[0]->content())->text(), "iki");
    frames(1000);
    EXPECT_TRUE(panel->balloons().empty());
}

TEST_F(OpponentsTest, NoBalloonForTheOwnSeatOrASeatNobodySitsOn) {
    panel->setMultiplePlayers({{"a", "Ayşe", "", 0}, {"c", "Cem", "", 2}}, 0);
    panel->showBalloon("ben", 0, 0);
    panel->showBalloon("hayalet", 3, 0);
    EXPECT_TRUE(panel->balloons().empty());
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    // The same room does give a balloon for an occupied seat, so the empty results above come from
    // the seats and not from the setup.
    panel->showBalloon("var", 2, 0);
    EXPECT_EQ(panel->balloons().size(), 1u);
}

TEST_F(OpponentsTest, DisposingThePanelTakesItsBalloonsAndTimersWithIt) {
    panel->setMultiplePlayers(fullRoom(), 0);
    panel->showBalloon("bir", 1, 0);
    panel->showBalloon("iki", 2, 0);
    frames(100);
    panel->pointActivePlayer(3, 0);
    ASSERT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 2);
    // Dispose comes before removal because removal frees the panel, and the tree can't be walked
    // after that.
    plat::ui::disposeTree(*panel);
    stage.removeChild(panel);
    panel = nullptr;
    frames(16);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    // Longer than the 3.5 s life of a balloon, so a timer left behind would fire within this wait.
    frames(5000);  // no timer or tween runs into the freed panel
}

TEST_F(OpponentsTest, APanelDestroyedWithoutDisposeStillClosesItsBalloons) {
    panel->setMultiplePlayers(fullRoom(), 0);
    panel->showBalloon("bir", 1, 0);
    frames(100);
    // Without a dispose call, the panel's destruction alone has to close the balloon, which hangs
    // under the pop-up manager and not under the panel.
    stage.removeChild(panel);
    panel = nullptr;
    frames(16);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    frames(5000);
}

TEST_F(OpponentsTest, ABalloonGrowsWithItsWordsThenWrapsAtItsWidth) {
    ChatBalloon balloon;
    balloon.setText("Selam");
    // The limit is scaled by the stage width ratio, so it depends on the metrics the fixture set
    // up.
    const float maxWidth = ChatBalloon::MAX_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const float oneLine = balloon.label()->height();
    EXPECT_LT(balloon.label()->width(), maxWidth);
    EXPECT_EQ(balloon.label()->numLines(), 1);
    // Three words of 40 letters give the text places to break, so it fills the full width and runs
    // on to further lines.
    balloon.setText(std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c'));
    EXPECT_FLOAT_EQ(balloon.label()->width(), maxWidth);
    EXPECT_GT(balloon.label()->numLines(), 1);
    EXPECT_GT(balloon.label()->height(), oneLine);
    // The same balloon is used again to show that a width reached by wrapping isn't kept for the
    // next text.
    balloon.setText("Kısa");
    EXPECT_LT(balloon.label()->width(), maxWidth) << "shrinks back for a short line";
}

}  // namespace
}  // namespace okey::test
