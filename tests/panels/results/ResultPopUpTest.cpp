// The round and game result over the table: its states, the countdown, the
// three buttons (each acting once), the road of play again and the count of
// the win or loss.
#include <gtest/gtest.h>

#include "../PanelFixture.h"
#include "../Pictures.h"
#include "link/codes/SocketCodes.h"
#include "panels/ResultPopUp.h"
#include "panels/ResultScoreRenderer.h"
#include "panels/ScoreBoard.h"
#include "panels/ScorePopUp.h"
#include "platform/display/TextField.h"
#include "platform/ui/List.h"
#include "shell/LanguageSelector.h"

namespace okey::test {
namespace {

using nlohmann::json;
namespace RQ = SocketCodes::REQUEST;

// Best first, and the lowest score is the best. Two players share 30 to test equal ranks, the last
// two have no reward, and the photo is empty or absent throughout.
json scores() {
    return json::parse(R"([
        {"user": {"id": "me", "name": "Ben", "photo": ""}, "score": -101, "reward": {"coin": 1500, "xp": 20, "won": true}},
        {"user": {"id": "u2", "name": "Ayşe"}, "score": 30, "reward": {"coin": 0, "xp": 5, "won": false}},
        {"user": {"id": "u3", "name": "Can"}, "score": 30},
        {"user": {"id": "u4", "name": "Efe"}, "score": 45}])");
}

json gameOver() { return {{"userScores", scores()}, {"nextRound", false}}; }
// The start time is in seconds from the moment the result is filled in, not a time of day.
json nextRoundIn(int seconds) { return {{"userScores", scores()}, {"nextRound", true}, {"roundStartTime", seconds}}; }

// Opens results over a table on the recorded connection, with two counters in place of the real
// count of wins and losses.
class ResultPopUpTest : public PanelFixture {
protected:
    ResultPopUpTest() {
        LanguageSelector::selectLanguage("tr");
        ResultCounters::increaseWins = [this] { ++wins; };
        ResultCounters::increaseLoses = [this] { ++losses; };
        // Assist and folding are left out on purpose: play again has to send them as false. The
        // entry of 1000 is also the limit for a new game.
        store().setProperty("user", "table_settings", {{"is_team", true}, {"min_coin", 1000}, {"turns", 2}});
    }
    ~ResultPopUpTest() override {
        // The hooks are static and hold this fixture's pointer, so they are emptied before it
        // goes.
        ResultCounters::increaseWins = {};
        ResultCounters::increaseLoses = {};
    }

    // Waits 600 ms for the pop-up to settle, then reads the sent events to clear them, so later
    // checks see just what the buttons caused. The 600 ms count towards a countdown.
    ResultPopUp* open(const json& result) {
        ResultPopUp* p = ResultPopUp::open(result);
        runtime.advance(600);
        sent();
        return p;
    }
    bool isOpen(ResultPopUp* p) const { return plat::ui::PopUpManager::instance().isPopUp(p); }

    int wins = 0, losses = 0;
};

// A next round disables the action and hides play again, and a tournament hides play again in any
// case. The third case has no nextRound field at all and has to be read as a game over.
TEST_F(ResultPopUpTest, StatesOfTheResult) {
    struct Case {
        const char* what;
        json result;
        bool actionEnabled;
        bool replayShown;
        std::string caption;
    } cases[] = {
        {"game over", gameOver(), true, true, "MASADAN AYRIL"},
        {"a round with a next round", nextRoundIn(10), false, false, "MASADAN AYRIL"},
        {"a tournament game over", {{"userScores", scores()}, {"tournamentId", "t1"}}, true, false, "LOBİYE DÖN"},
        {"a tournament round with a next round",
         {{"userScores", scores()}, {"tournamentId", "t1"}, {"nextRound", true}, {"roundStartTime", 5}}, false, false,
         "LOBİYE DÖN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResultPopUp* p = open(c.result);
        EXPECT_EQ(p->actionButton->isEnabled(), c.actionEnabled);
        EXPECT_EQ(p->replayButton->visible(), c.replayShown);
        EXPECT_EQ(p->actionButton->label(), c.caption);
        plat::ui::PopUpManager::instance().removeAllPopUps();
    }
}

TEST_F(ResultPopUpTest, TheCountdownInformsAndStopsAtZero) {
    ResultPopUp* p = open(nextRoundIn(10));
    // With the 600 ms spent in open this makes one full second, the first tick: 10 becomes 9.
    runtime.advance(400);  // 1000 ms since it was filled
    EXPECT_EQ(p->actionButton->label(), "Sıradaki Oyun: 9");
    // Nine more seconds take the countdown to 0; the 5 seconds after that check that it doesn't go
    // on to -1.
    runtime.advance(9000);
    EXPECT_EQ(p->actionButton->label(), "Sıradaki Oyun: 0");
    runtime.advance(5000);
    EXPECT_EQ(p->actionButton->label(), "Sıradaki Oyun: 0");
    EXPECT_FALSE(p->actionButton->isEnabled());  // until the next round replaces the table
    EXPECT_TRUE(sent().empty());

    // No time, or a time already spent, starts no countdown.
    for (int seconds : {0, -3}) {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        ResultPopUp* q = open(nextRoundIn(seconds));
        runtime.advance(3000);
        // The caption from before any tick is still there, so 0 and -3 are treated alike.
        EXPECT_EQ(q->actionButton->label(), "MASADAN AYRIL") << seconds;
    }
}

TEST_F(ResultPopUpTest, EachButtonActsOnce) {
    struct Case {
        const char* what;
        // Dispatches the signal itself and so goes round the touch handling. A disabled button
        // alone would not hold back the second and third press; the handler has to.
        std::function<void(ResultPopUp&)> press;
        std::vector<int> sentCodes;
    } cases[] = {
        {"back to the lobby", [](ResultPopUp& p) { p.actionButton->triggered.dispatch(); }, {RQ::LEAVE_ROOM}},
        {"play again", [](ResultPopUp& p) { p.replayButton->triggered.dispatch(); }, {RQ::LEAVE_ROOM}},
        {"the score sheet without scores", [](ResultPopUp& p) { p.detailButton->triggered.dispatch(); },
         {RQ::GET_USER_SCORES}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ui::PopUpManager::instance().removeAllPopUps();
        if (!atTable()) ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
        runtime.advance(16);
        ResultPopUp* p = open(gameOver());
        c.press(*p);
        c.press(*p);
        c.press(*p);
        // One code for three presses. Play again stops at the leave request here, as no reply is
        // pushed.
        EXPECT_EQ(sentCodes(), c.sentCodes);
    }
}

TEST_F(ResultPopUpTest, BackToTheLobby) {
    ResultPopUp* p = open(gameOver());
    p->closeHandler();
    // Leaving doesn't wait for the server: the request is out and the table gone before any reply,
    // unlike play again.
    EXPECT_EQ(sentCodes(), std::vector<int>{RQ::LEAVE_ROOM});
    EXPECT_FALSE(atTable());
    // The pop-up goes a little after the table, so the clock has to move before this can be seen.
    runtime.advance(200);
    EXPECT_FALSE(isOpen(p));  // the table's departure took it
    EXPECT_TRUE(StaticPool::redirectScreen.empty());

    // The first half left the table, so the tournament case needs a new one.
    ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
    runtime.advance(16);
    p = open({{"userScores", scores()}, {"tournamentId", "t1"}});
    p->closeHandler();
    EXPECT_EQ(StaticPool::redirectScreen, ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    EXPECT_FALSE(atTable());
}

TEST_F(ResultPopUpTest, PlayAgainAfterTheServerLetsThePlayerGo) {
    ResultPopUp* p = open(gameOver());
    p->replayHandler();
    EXPECT_EQ(sentCodes(), std::vector<int>{RQ::LEAVE_ROOM});
    EXPECT_FALSE(p->replayButton->isEnabled());

    // Refused: the player is still seated and may press again.
    push(RQ::LEAVE_ROOM, {{"status", false}});
    // The refusal makes the button usable again and sends nothing; the second press then starts
    // over with a new leave request.
    EXPECT_TRUE(p->replayButton->isEnabled());
    EXPECT_TRUE(sent().empty());
    p->replayHandler();
    EXPECT_EQ(sentCodes(), std::vector<int>{RQ::LEAVE_ROOM});

    push(RQ::LEAVE_ROOM, {{"status", true}});
    // After the server agrees there is a pause of about half a second: at 480 ms nothing has
    // moved, at 520 ms the table is gone and the join request is out.
    runtime.advance(480);
    EXPECT_TRUE(atTable());
    EXPECT_TRUE(sent().empty());
    runtime.advance(40);
    EXPECT_FALSE(atTable());
    EXPECT_FALSE(isOpen(p));  // the table's departure took it
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], RQ::JOIN_QUICK_ROOM);
    // The settings come from the user's stored table settings, with the two missing flags filled
    // in as false.
    EXPECT_EQ(events[0][1], (json{{"roomSettings",
                                   {{"is_assist", false},
                                    {"is_folding", false},
                                    {"is_team", true},
                                    {"min_coin", 1000},
                                    {"turns", 2}}},
                                  {"slotId", nullptr}}));
    runtime.advance(200);
    EXPECT_EQ(popUps(), 0);
}

TEST_F(ResultPopUpTest, PlayAgainNeedsTheGreaterEntry) {
    struct Case {
        // The entry is 1000, so a player with exactly 1000 may join and one with 999 may not.
        double coin;
        bool joins;
    } cases[] = {{1000, true}, {999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coin);
        plat::ui::PopUpManager::instance().removeAllPopUps();
        if (!atTable()) ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
        runtime.advance(16);
        store().setProperty("user", "coin", c.coin);
        ResultPopUp* p = open(gameOver());
        p->replayHandler();
        push(RQ::LEAVE_ROOM, {{"status", true}});
        runtime.advance(600);
        // Read once into a variable, since reading the sent events also clears them.
        auto codes = sentCodes();
        EXPECT_EQ(atTable(), !c.joins);
        if (c.joins) {
            EXPECT_EQ(codes, (std::vector<int>{RQ::LEAVE_ROOM, RQ::JOIN_QUICK_ROOM}));
        } else {
            EXPECT_EQ(codes, std::vector<int>{RQ::LEAVE_ROOM});
            // The leave has already happened by now, so the player is told why no game follows and
            // keeps the result open as the way to the lobby.
            EXPECT_NE(plat::ui::PopUpManager::instance().getPopUpByName("confirm"), nullptr);
            EXPECT_TRUE(isOpen(p));  // the result stays; its action leads to the lobby
            EXPECT_TRUE(p->actionButton->isEnabled());
        }
    }
}

TEST_F(ResultPopUpTest, ALateLeaveReplyAfterTheResultWentDoesNothing) {
    ResultPopUp* p = open(gameOver());
    p->replayHandler();
    // Clears the leave request, so that the check at the end is about the late reply alone.
    sent();
    plat::ui::PopUpManager::instance().removeAllPopUps();
    push(RQ::LEAVE_ROOM, {{"status", true}});
    // Twice the usual pause before joining, so a join that was still planned would show.
    runtime.advance(1000);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(atTable());
}

TEST_F(ResultPopUpTest, EveryResultCountsOnceAsAWinOrALoss) {
    open(gameOver());  // the local player first, with won
    EXPECT_EQ(wins, 1);
    json lost = gameOver();
    // No row belongs to the local player any more, which counts as a loss and not as nothing.
    lost["userScores"][0]["user"]["id"] = "someone";
    open(lost);
    EXPECT_EQ(losses, 1);
    open(nextRoundIn(5));
    // The result of a round counts just as that of a game does, so the third result brings the
    // wins to 2.
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(losses, 1);
}

TEST_F(ResultPopUpTest, RowsShowRanksRewardsAndTheWinners) {
    ResultPopUp* p = open(json{{"userScores", scores()}, {"finishedUserName", "Ben"}});
    EXPECT_EQ(p->finishUserLabel->text(), "Ben adlı oyuncu BİTTİ!");
    // The rows are made during validation, so the pop-up and then its list are validated before
    // the rows are looked up.
    p->validate();
    p->resultList->validate();
    std::vector<ResultScoreRenderer*> rows;
    for (auto* r : findAll<ResultScoreRenderer>(p->resultList))
        if (r->data()) rows.push_back(r);
    ASSERT_EQ(rows.size(), 4u);
    // The order in which the rows are found need not be the order shown, so they are sorted by
    // index before being compared.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
    struct Row {
        const char *rank, *name, *score, *coin, *xp;
        bool won;
    } expected[] = {{"1.", "Ben", "-101", "1500", "xp: 20", true},
                    {"2.", "Ayşe", "30", "0", "xp: 5", false},
                    {"2.", "Can", "30", "", "", false},
                    {"3.", "Efe", "45", "", "", false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->rankLabel->text(), expected[i].rank);
        EXPECT_EQ(rows[i]->nameLabel->text(), expected[i].name);
        EXPECT_EQ(rows[i]->scoreLabel->text(), expected[i].score);
        EXPECT_EQ(rows[i]->coinLabel->text(), expected[i].coin);
        EXPECT_EQ(rows[i]->xpLabel->text(), expected[i].xp);
        EXPECT_EQ(rows[i]->markedWon(), expected[i].won);
        EXPECT_EQ(shownPicture(*rows[i]->photoImageLoader), "img_no_photo");
    }
}

TEST_F(ResultPopUpTest, TheScoreSheetOfTheResult) {
    seat(RoomSettings{false, true, false, 2000, 3, std::nullopt}, true, 2);
    json result = gameOver();
    // With the scores in the result the sheet is filled from them and asks the server nothing;
    // without them the same button sends a score request.
    result["detailScores"] = json::parse(R"({"users": [{"name": "Ben", "coin": 1000}], "scores": [[10, 20, 30, 40]]})");
    ResultPopUp* p = open(result);
    p->detailHandler();
    EXPECT_TRUE(sent().empty());  // the scores came with the result
    // Disabled as long as the sheet is open, so a second sheet can't be put over the first.
    // Closing the sheet enables it again, as checked at the end.
    EXPECT_FALSE(p->detailButton->isEnabled());
    auto sheets = findAll<ScorePopUp>(&stage);
    ASSERT_EQ(sheets.size(), 1u);
    ScorePopUp* sheet = sheets[0];
    ASSERT_EQ(sheet->infoLines.size(), 5u);  // no stage at an ordinary table
    EXPECT_EQ(sheet->infoLines[0]->text(), "2000");
    EXPECT_EQ(sheet->infoLines[1]->text(), "2/3");
    // Column 0 is the leading one, so column 4 belongs to the fourth seat. With a single round its
    // total is that round's 40.
    EXPECT_EQ(sheet->scoreBoard->totalGrid->columns()[4].headerText, "40");
    EXPECT_TRUE(isOpen(p));  // beneath the sheet

    sheet->closeHandler();
    runtime.advance(300);
    EXPECT_TRUE(p->detailButton->isEnabled());
}

}  // namespace
}  // namespace okey::test
