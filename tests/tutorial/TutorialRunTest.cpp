// The whole tutorial hand played by touches on the manual clock, step by
// step, and the ways a run ends early.
#include "TutorialFixture.h"

#include <optional>
#include <stdexcept>

#include "panels/ChatScreen.h"
#include "panels/GameClock.h"
#include "panels/InGameMenu.h"
#include "panels/InGamePanel.h"
#include "panels/Opponents.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Drawers.h"

namespace okey::test {
namespace {

class TutorialRunTest : public TutorialFixture {
protected:
    // A point of the object a finger can reach: the tour's callout may cover
    // part of it. None when it is covered whole.
    std::optional<plat::Point> reachable(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        if (!b) return std::nullopt;
        for (int iy = 4; iy >= 1; --iy)
            for (int ix = 4; ix >= 1; --ix)
                for (int sx : {1, -1})
                    for (int sy : {1, -1}) {
                        const plat::Point p{b->x + b->width / 2 + sx * b->width * (4 - ix) / 9,
                                            b->y + b->height / 2 + sy * b->height * (4 - iy) / 9};
                        for (const plat::DisplayObject* hit = stage.hitTestStage(p); hit; hit = hit->parent())
                            if (hit == &o) return p;
                    }
        return std::nullopt;
    }
};

TEST_F(TutorialRunTest, TheWholeHandByTouchesStepByStep) {
    const ScriptTile red9 = TutorialScript::leftPileTile();
    ASSERT_TRUE(script().startTutorial());
    EXPECT_FALSE(script().startTutorial()) << "a second start while a run is on";
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::TUTORIAL_SCREEN);
    TutorialScreen* t = table();
    ASSERT_NE(t, nullptr);

    // Ready, the tour not yet shown.
    frames(TutorialCoordinator::TOUR_DELAY_MS - 48);
    EXPECT_EQ(tour(), nullptr);
    EXPECT_FALSE(t->indicatorSlot->hasBlock());
    EXPECT_EQ(t->availableBlockNumLabel->text(), "24");
    ASSERT_TRUE(SeatTable::players[1] && SeatTable::players[2] && SeatTable::players[3]);
    EXPECT_EQ(SeatTable::players[1]->position, "right");
    EXPECT_EQ(SeatTable::players[2]->position, "top");
    EXPECT_EQ(SeatTable::players[3]->position, "left");
    EXPECT_EQ(t->opponentsGroup->rightOpponent->playerName().text(), "Ayşe");

    // Step 0: the game in a few words, "Devam".
    frames(80);
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(Tutorial::activeTutorial(), tour());
    EXPECT_EQ(TutorialManager::getInstance().askCount("gameTutorial"), 1);
    ASSERT_NE(stepButton(), nullptr);
    EXPECT_EQ(stepButton()->label(), "Devam");
    tapOn(t->helpButton);  // does nothing
    EXPECT_EQ(step(), 0);
    tapOn(stepButton());

    // The set-up: the deal on the rack, the red 9 on the left pile; step 1
    // waits a second for the table.
    EXPECT_TRUE(tour()->waitingForTrigger());
    EXPECT_EQ(t->okeyBoard->blocks.size(), 21u);
    for (const RackTile& r : TutorialScript::rack()) EXPECT_EQ(idIn(r.cell), static_cast<int>(r.id)) << r.cell;
    EXPECT_EQ(topId(t->leftSlot), static_cast<int>(red9.id));
    EXPECT_TRUE(t->indicatorSlot->hasBlock());
    EXPECT_TRUE(state().gameStarted);
    EXPECT_TRUE(t->isTurnActive());
    EXPECT_EQ(state().myHand.size(), 21u);
    frames(TutorialCoordinator::SETUP_DELAY_MS + 32);
    ASSERT_EQ(step(), 1);
    EXPECT_NE(hand(), nullptr);

    // Step 1: the take let go over the table goes back to the pile.
    drag(centreOf(*t->leftSlot), centreOf(*t->openedGroup));
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(topId(t->leftSlot), static_cast<int>(red9.id));
    EXPECT_FALSE(t->leftSlot->topBlock()->isHighlighted());
    EXPECT_FALSE(state().blockDrawn);
    // ... and onto the rack's cell 6 it is taken.
    dragOnto(t->leftSlot, cell(6));
    ASSERT_EQ(step(), 2);
    EXPECT_EQ(idIn(6), static_cast<int>(red9.id));
    EXPECT_TRUE(cell(6)->topBlock()->isHighlighted());
    EXPECT_TRUE(state().leftDrawn);
    EXPECT_EQ(state().leftDrawnIndex, static_cast<int>(red9.id));
    EXPECT_EQ(state().myHand.size(), 22u);

    // Step 2: the back button gives the tile back.
    frames(600);
    tapOn(t->gameButtonGroup->backActionButton.get());
    ASSERT_EQ(step(), 3);
    EXPECT_EQ(topId(t->leftSlot), static_cast<int>(red9.id));
    EXPECT_FALSE(cell(6)->hasBlock());
    EXPECT_EQ(state().myHand.size(), 21u);
    EXPECT_FALSE(state().leftDrawn);
    EXPECT_EQ(state().leftDrawnIndex, -1);
    EXPECT_FALSE(t->gameButtonGroup->backActionButton->touchable());

    // Step 3: the draw, let go off the rack, lands in cell 6 as a red 12.
    drag(centreOf(*t->availableSlot), centreOf(*t->openedGroup));
    ASSERT_EQ(step(), 4);
    ASSERT_TRUE(cell(6)->hasBlock());
    EXPECT_EQ(cell(6)->topBlock()->value, 12u);
    EXPECT_EQ(cell(6)->topBlock()->colorIndex, static_cast<unsigned>(RED_INDEX));
    EXPECT_FALSE(cell(6)->topBlock()->isClosed());
    ASSERT_TRUE(t->availableSlot->hasBlock());
    EXPECT_TRUE(t->availableSlot->topBlock()->isClosed());
    frames(400);
    EXPECT_EQ(state().allSetScore, 107u);

    // Step 4: the opening lays the three melds in rows 0 to 2.
    tapOn(t->gameButtonGroup->serialOpenButton.get());
    ASSERT_EQ(step(), 5);
    EXPECT_EQ(rowIds(0), (std::vector<int>{8, 60, 34}));
    EXPECT_EQ(rowIds(1), (std::vector<int>{61, 62, 63, 64}));
    EXPECT_EQ(rowIds(2), (std::vector<int>{84, 85, 86, 87}));
    for (int c : TutorialScript::FIRST_OPENING_CELLS) EXPECT_FALSE(cell(c)->hasBlock()) << c;
    EXPECT_TRUE(state().alreadyOpened);
    EXPECT_EQ(idIn(27), 101);

    // Step 5: the yellow 11 onto the own pile; the turn ends, the 13s move.
    frames(800);
    dragOnto(cell(27), t->rightSlot);
    EXPECT_EQ(topId(t->rightSlot), 101);
    EXPECT_FALSE(t->isTurnActive());
    EXPECT_EQ(idIn(4), 12);
    EXPECT_EQ(idIn(5), 38);
    EXPECT_EQ(step(), 5);
    frames(TutorialCoordinator::DISCARD_DELAY_MS + 32);
    ASSERT_EQ(step(), 6);
    EXPECT_FALSE(t->openedGroup->serialSlot(2, 10)->hasBlock());

    // Step 6: the callout stands on the empty cell right after the yellow run.
    ASSERT_NE(tour()->currentStepObject(), nullptr);
    EXPECT_EQ(tour()->currentStepObject()->element.items.at(0).get(), t->openedGroup->serialSlot(2, 10));
    EXPECT_EQ(t->openedGroup->serialSlot(2, 9)->topBlock()->rawIndex, 87u);

    // Step 6: "Devam", then the three opponents discard in turn.
    ASSERT_NE(stepButton(), nullptr);
    tapOn(stepButton());
    EXPECT_EQ(stepButton(), nullptr);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_TRUE(t->opponentsGroup->rightOpponent->isActive());
    frames(TutorialCoordinator::OPPONENT_DELAY_MS + 600);
    EXPECT_EQ(topId(t->rightTopSlot), static_cast<int>(TutorialScript::opponentDiscard(1).id));
    EXPECT_TRUE(t->opponentsGroup->topOpponent->isActive());
    frames(TutorialCoordinator::OPPONENT_DELAY_MS);
    EXPECT_EQ(topId(t->leftTopSlot), static_cast<int>(TutorialScript::opponentDiscard(2).id));
    frames(TutorialCoordinator::OPPONENT_DELAY_MS);
    EXPECT_EQ(topId(t->leftSlot), static_cast<int>(TutorialScript::opponentDiscard(3).id));
    EXPECT_TRUE(t->isTurnActive());
    EXPECT_EQ(step(), 6);
    frames(TutorialCoordinator::OPPONENT_DELAY_MS);
    ASSERT_EQ(step(), 7);

    // Step 7: the draw, dropped right on cell 6, is a yellow 13 there, once.
    dragOnto(t->availableSlot, cell(6));
    ASSERT_EQ(step(), 8);
    ASSERT_TRUE(cell(6)->hasBlock());
    EXPECT_EQ(cell(6)->topBlock()->value, 13u);
    EXPECT_EQ(cell(6)->topBlock()->colorIndex, static_cast<unsigned>(YELLOW_INDEX));
    frames(400);

    // Step 8: the 13s go down in the next free row.
    tapOn(t->gameButtonGroup->serialOpenButton.get());
    ASSERT_EQ(step(), 9);
    std::vector<int> thirteens = rowIds(3);
    std::sort(thirteens.begin(), thirteens.end());
    EXPECT_EQ(thirteens, (std::vector<int>{12, 38, static_cast<int>(TutorialScript::secondDraw().id)}));
    for (int c : TutorialScript::SECOND_OPENING_CELLS) EXPECT_FALSE(cell(c)->hasBlock()) << c;
    EXPECT_EQ(TutorialManager::getInstance().doneCount("gameTutorial"), 1);

    // Step 9: "Bitir" ends the tour and slides back to the lobby.
    frames(800);
    ASSERT_NE(stepButton(), nullptr);
    EXPECT_EQ(stepButton()->label(), "Bitir");
    tapOn(stepButton());
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    frames(800);
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_FALSE(script().isRunning());
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(ClockHelper::getInstance().clock(), nullptr);

    // Nothing went to the server on either link, and the only store
    // written is the tour's counters.
    EXPECT_TRUE(realtimeEvents().empty());
    EXPECT_TRUE(http.sent.empty());
    plat::LocalStore::closeAll();
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dataDir)) files.push_back(f.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"tutorial.json"}));

    // A later start runs the whole tour again from step 0.
    ASSERT_TRUE(script().startTutorial());
    frames(TutorialCoordinator::TOUR_DELAY_MS + 32);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(TutorialManager::getInstance().askCount("gameTutorial"), 2);
}

TEST_F(TutorialRunTest, TheBackKeyAtAMiddleStepEndsTheRunAndNothingActsAfter) {
    playTo(6);
    tapOn(stepButton());  // the opponents' turns are under way
    frames(TutorialCoordinator::OPPONENT_DELAY_MS + 100);
    // The back key pops the tutorial table (what the application does on it).
    nav->popScreen();
    frames(16);
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_FALSE(script().isRunning());
    EXPECT_EQ(script().tutorial(), nullptr);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    frames(6000);  // the pending turns would have run by now
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_EQ(ClockHelper::getInstance().clock(), nullptr);
    EXPECT_TRUE(realtimeEvents().empty());
    EXPECT_TRUE(http.sent.empty());
    // A new run starts clean.
    playTo(1);
    EXPECT_EQ(state().myHand.size(), 21u);
    EXPECT_FALSE(state().alreadyOpened);
}

TEST_F(TutorialRunTest, TheBackKeyBeforeTheTourShowsLeavesNoTourOverTheLobby) {
    ASSERT_TRUE(script().startTutorial());
    frames(400);
    nav->popScreen();
    frames(2000);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_EQ(TutorialManager::getInstance().askCount("gameTutorial"), 0);
    EXPECT_TRUE(script().startTutorial());
}

TEST_F(TutorialRunTest, TheBackKeyWhileAStepIsShownTakesItsCalloutAndHand) {
    playTo(3);
    ASSERT_NE(hand(), nullptr);
    ASSERT_GT(plat::ui::PopUpManager::instance().popUpCount(), 0);
    nav->popScreen();
    frames(16);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
}

TEST_F(TutorialRunTest, TheHelpPageStartsTheRunAndGoesWithItsPopUps) {
    HelpPopUp* page = HelpPopUp::open();
    frames(600);
    ASSERT_NE(page, nullptr);
    tapOn(page->howToPlayButton());
    frames(16);
    EXPECT_TRUE(script().isRunning());
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::TUTORIAL_SCREEN);
    EXPECT_EQ(plat::ui::PopUpManager::instance().getPopUpByName("HelpPopUp"), nullptr);
    frames(TutorialCoordinator::TOUR_DELAY_MS);
    EXPECT_EQ(step(), 0);
    // The page's two probes are its own; the tutorial adds nothing.
    for (const auto& s : http.sent) EXPECT_EQ(s.request.url.find("tutorial"), std::string::npos) << s.request.url;
}

// Every move off the course, at every step, as a player can make it: it is
// refused with the shown step's hint (or, between two steps, with the sound
// alone; with the piles closed, nothing happens at all), the table stays as
// it was, and the taught move of the step still moves the tour on: no move
// leaves the tour waiting for good.
TEST_F(TutorialRunTest, MovesOffTheCourseAreRefusedWithTheStepsHintAndNeverStallTheTour) {
    enum class Move { Draw, Take, RackMove };
    // Covered: the shown step's callout lies over the whole pile, so the move
    // cannot be made while it is shown.
    enum class Outcome { Hint, Sound, Nothing, Covered };
    enum class When { Shown, BeforeIt };  // the step shown, or the wait just before it
    struct Case {
        int step;
        When when;
        Move move;
        Outcome outcome;
    } cases[] = {
        {0, When::Shown, Move::Draw, Outcome::Nothing},     {1, When::BeforeIt, Move::Draw, Outcome::Sound},
        {1, When::Shown, Move::Draw, Outcome::Covered},     {2, When::Shown, Move::Draw, Outcome::Covered},
        {2, When::Shown, Move::Take, Outcome::Nothing},     {3, When::Shown, Move::Take, Outcome::Hint},
        {4, When::Shown, Move::Draw, Outcome::Hint},        {4, When::Shown, Move::Take, Outcome::Hint},
        {5, When::Shown, Move::Draw, Outcome::Hint},        {5, When::Shown, Move::Take, Outcome::Hint},
        {5, When::Shown, Move::RackMove, Outcome::Hint},    {6, When::Shown, Move::Draw, Outcome::Covered},
        {6, When::Shown, Move::Take, Outcome::Nothing},     {7, When::BeforeIt, Move::Draw, Outcome::Sound},
        {7, When::BeforeIt, Move::Take, Outcome::Sound},    {7, When::Shown, Move::Take, Outcome::Hint},
        {8, When::Shown, Move::Draw, Outcome::Hint},        {8, When::Shown, Move::Take, Outcome::Hint},
        {9, When::Shown, Move::Draw, Outcome::Hint},        {9, When::Shown, Move::Take, Outcome::Hint},
    };
    const char* moveNames[] = {"draw", "take", "rack move"};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + (c.when == When::BeforeIt ? ", just before it, " : ", ") +
                     moveNames[static_cast<int>(c.move)]);
        if (script().isRunning()) nav->popScreen();
        frames(100);
        if (c.when == When::BeforeIt) {
            // The tour waits for the table (before step 1), or for the
            // opponents' last second (before step 7), the player's turn on.
            ASSERT_NO_FATAL_FAILURE(playTo(c.step - 1));
            tapOn(stepButton());
            frames(c.step == 7 ? 3 * TutorialCoordinator::OPPONENT_DELAY_MS + 100 : 100);
            ASSERT_EQ(step(), c.step - 1);
            ASSERT_TRUE(table()->isTurnActive());
        } else {
            ASSERT_NO_FATAL_FAILURE(playTo(c.step));
            frames(600);  // the step's callout and buttons in place
        }
        TutorialScreen* t = table();
        const int before = step();
        Slot* from = c.move == Move::Draw ? t->availableSlot : c.move == Move::Take ? t->leftSlot : cell(27);
        Slot* to = cell(TutorialScript::DRAW_CELL);
        auto grip = reachable(*from);
        EXPECT_EQ(!grip, c.outcome == Outcome::Covered);
        const int leftTop = topId(t->leftSlot), inDrawCell = idIn(TutorialScript::DRAW_CELL), in27 = idIn(27);
        const std::size_t hand = state().myHand.size();
        const bool drawn = state().blockDrawn;
        const std::string toastBefore = toastText();
        const int refusals = count("INVALID_MOVE");
        if (grip) drag(*grip, centreOf(*to));
        frames(100);

        EXPECT_EQ(step(), before);
        EXPECT_EQ(topId(t->leftSlot), leftTop);
        EXPECT_EQ(idIn(TutorialScript::DRAW_CELL), inDrawCell);
        EXPECT_EQ(idIn(27), in27);
        EXPECT_EQ(state().myHand.size(), hand);
        EXPECT_EQ(state().blockDrawn, drawn);
        ASSERT_TRUE(t->availableSlot->hasBlock());
        EXPECT_TRUE(t->availableSlot->topBlock()->isClosed());
        switch (c.outcome) {
            case Outcome::Hint:
                EXPECT_EQ(toastText(), TutorialScript::stepHint(static_cast<std::size_t>(c.step)));
                EXPECT_EQ(count("INVALID_MOVE"), refusals + 1);
                break;
            case Outcome::Sound:
                EXPECT_EQ(toastText(), toastBefore);
                EXPECT_EQ(count("INVALID_MOVE"), refusals + 1);
                break;
            case Outcome::Nothing:
            case Outcome::Covered:
                EXPECT_EQ(toastText(), toastBefore);
                EXPECT_EQ(count("INVALID_MOVE"), refusals);
                break;
        }

        // The course goes on from here.
        if (c.when == When::BeforeIt) frames(TutorialCoordinator::SETUP_DELAY_MS + 32);
        ASSERT_EQ(step(), c.step);
        if (c.step < 9) {
            ASSERT_NO_FATAL_FAILURE(advanceTo(c.step + 1));
        } else {
            frames(800);
            tapOn(stepButton());
            frames(800);
            EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
        }
    }
}

TEST_F(TutorialRunTest, TheSerialOpenButtonWaitsForStep8) {
    playTo(7);
    ExtButton* open = table()->gameButtonGroup->serialOpenButton.get();
    EXPECT_FALSE(open->touchable());
    tapOn(open);
    EXPECT_EQ(step(), 7);
    EXPECT_TRUE(rowIds(3).empty());
}

// Before the tour's first callout covers part of the table.
TEST_F(TutorialRunTest, PanelsStayLocal) {
    ASSERT_TRUE(script().startTutorial());
    frames(100);
    TutorialScreen* t = table();
    // The chat button shows and hides the chat, in the melds area's size.
    tapOn(t->gamePanelGroup->chatButton);
    frames(32);
    EXPECT_TRUE(t->chatScreen->visible());
    EXPECT_EQ(t->chatScreen->width(), t->openedGroup->width());
    EXPECT_EQ(t->chatScreen->height(), t->openedGroup->height());
    // A line said is the player's own at once, and goes nowhere.
    t->chatScreen->messageInput().setText("Merhaba");
    t->chatScreen->sendTypedMessage();
    EXPECT_EQ(t->chatScreen->messageList().dataProvider()->length(), 1);
    tapOn(t->gamePanelGroup->chatButton);
    EXPECT_FALSE(t->chatScreen->visible());
    // No gift without a room on the server; the badges take no touches.
    EXPECT_FALSE(t->gamePanelGroup->giftButton->isEnabled());
    EXPECT_FALSE(t->opponentsGroup->touchable());
    // The menu: no score sheet or settings, and leaving ends the tutorial.
    tapOn(t->optionsButton);
    frames(600);
    ASSERT_TRUE(t->gameDrawer->isRightDrawerOpen());
    EXPECT_FALSE(t->gameMenu->scoreButton->isEnabled());
    EXPECT_FALSE(t->gameMenu->optionsButton->isEnabled());
    tapOn(t->gameMenu->leaveButton);
    frames(800);
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    EXPECT_FALSE(script().isRunning());
    EXPECT_TRUE(realtimeEvents().empty());
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(TutorialRunTest, TheRunNeedsNoServer) {
    server.drop();
    plat::HttpClient::setInstance(nullptr);
    playTo(9);
    frames(800);
    tapOn(stepButton());
    frames(800);
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    plat::HttpClient::setInstance(&http);
}

TEST_F(TutorialRunTest, AnOpeningRefusedByTheTableKeepsTheRackAndTheStep) {
    playTo(3);
    dragOnto(table()->availableSlot, cell(6));
    ASSERT_EQ(step(), 4);
    // The button is in since the turn began; the rack scores the draw only
    // 300 ms after it landed.
    ASSERT_LT(state().allSetScore, 101u);
    tapOn(table()->gameButtonGroup->serialOpenButton.get());
    EXPECT_NE(toastText().find("Açmak için en az 101 olmalı."), std::string::npos);
    EXPECT_EQ(step(), 4);
    EXPECT_TRUE(rowIds(0).empty());
    for (const RackTile& r : TutorialScript::rack()) EXPECT_EQ(idIn(r.cell), static_cast<int>(r.id)) << r.cell;
    EXPECT_FALSE(state().alreadyOpened);
    // Once scored, the next press opens and moves on.
    frames(400);
    tapOn(table()->gameButtonGroup->serialOpenButton.get());
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(rowIds(1).size(), 4u);
    for (int c : TutorialScript::FIRST_OPENING_CELLS) EXPECT_FALSE(cell(c)->hasBlock()) << c;
}

TEST_F(TutorialRunTest, StepTextsStayTurkishInEnglish) {
    LanguageSelector::selectLanguage("en");
    playTo(0);
    ASSERT_NE(stepButton(), nullptr);
    EXPECT_EQ(stepButton()->label(), "Devam");
    auto* content = dynamic_cast<TourContentGame*>(tour()->currentStepObject()->callout->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->descriptionField()->text(), TutorialScript::stepText(0));
}

TEST(TutorialCoordinatorSingleton, RefusesASecondConstruction) {
    TutorialCoordinator& one = TutorialCoordinator::getInstance();
    EXPECT_EQ(&TutorialCoordinator::getInstance(), &one);
    try {
        TutorialCoordinator second;
        FAIL() << "constructed twice";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "call getInstance method");
    }
    EXPECT_FALSE(one.isRunning());
    EXPECT_FALSE(one.startTutorial());  // no navigator: nothing starts
    EXPECT_FALSE(one.isRunning());
}

}  // namespace
}  // namespace okey::test
