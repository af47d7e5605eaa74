// The tutorial table's turn rules and local undo, by touches, on a run set up
// by the script (the player's first turn is on), with the tour taken away so
// that its callouts cover nothing. Cells the script keeps closed are opened
// by the test where a rule needs them.
#include "TutorialFixture.h"

#include "rules/BlockHelper.h"

namespace okey::test {
namespace {

class TutorialTableTest : public TutorialFixture {
protected:
    void SetUp() override {
        playTo(1);
        tour()->exit();
        frames(32);
    }

    void redo() { table()->gameButtonGroup->redo.dispatch(); }
    bool backShown() {
        frames(600);
        return table()->gameButtonGroup->edgeOffset(*table()->gameButtonGroup->backActionButton.get()) >= -1;
    }
    void take(int toCell) { dragOnto(table()->leftSlot, cell(toCell)); }
    // A tile of this id onto the left pile, as the left seat's discard.
    void leftSeatDiscards(TileId id) {
        auto face = BlockHelper::tileByIndex(id, state().okey);
        table()->setGivenBlock(std::make_unique<Block>(face->value, face->colorIndex, id), 3);
        frames(600);
    }
    void discard(int fromCell) {
        table()->okeyBoard->setEnableDragSlot(fromCell, true);
        dragOnto(cell(fromCell), table()->rightSlot);
    }

    const int red9 = static_cast<int>(TutorialScript::leftPileTile().id);
};

TEST_F(TutorialTableTest, UndoOfATakeGivesTheTileBackAndItCanBeTakenAgain) {
    take(6);
    ASSERT_EQ(idIn(6), red9);
    EXPECT_TRUE(backShown());
    redo();
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_FALSE(table()->leftSlot->topBlock()->isHighlighted());
    EXPECT_FALSE(cell(6)->hasBlock());
    EXPECT_EQ(state().myHand.size(), 21u);
    EXPECT_EQ(state().myHandIndexes, TutorialScript::handList());
    EXPECT_FALSE(state().blockDrawn);
    EXPECT_FALSE(state().leftDrawn);
    EXPECT_EQ(state().leftDrawnIndex, -1);
    EXPECT_FALSE(backShown());
    take(6);
    EXPECT_EQ(idIn(6), red9);
}

TEST_F(TutorialTableTest, ATakeLetGoOverTheTableLeavesAnEntryThatUndoesNothing) {
    drag(centreOf(*table()->leftSlot), centreOf(*table()->openedGroup));
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_FALSE(state().blockDrawn);
    EXPECT_EQ(state().actions.size(), 1u);
    EXPECT_TRUE(backShown());
    redo();
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_FALSE(state().leftDrawn);
    EXPECT_TRUE(state().actions.empty());
    EXPECT_FALSE(backShown());
}

TEST_F(TutorialTableTest, AGiveBackByHandAcceptsOnlyTheTakenTileAndForgetsIt) {
    take(6);
    // The rack's own red 9 has the taken tile's face but not its id.
    const int before = count("INVALID_MOVE");
    table()->okeyBoard->setEnableDragSlot(1, true);
    dragOnto(cell(1), table()->leftSlot);
    EXPECT_EQ(count("INVALID_MOVE"), before + 1);
    EXPECT_EQ(idIn(1), 60);
    EXPECT_EQ(topId(table()->leftSlot), -1);
    EXPECT_EQ(state().myHand.size(), 22u);

    table()->okeyBoard->setEnableDragSlot(6, true);
    dragOnto(cell(6), table()->leftSlot);
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_FALSE(cell(6)->hasBlock());
    EXPECT_EQ(state().myHand.size(), 21u);
    EXPECT_FALSE(state().blockDrawn);
    EXPECT_FALSE(state().leftDrawn);
    EXPECT_EQ(state().leftDrawnIndex, -1);
    // The take's entry is still there; undoing it changes nothing.
    redo();
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_EQ(state().myHand.size(), 21u);
}

TEST_F(TutorialTableTest, ADrawCannotBeUndoneAndLandsOnTheLastFreeCell) {
    dragOnto(table()->availableSlot, table()->openedGroup);
    const int last = static_cast<int>(table()->okeyBoard->slots.size()) - 1;
    ASSERT_TRUE(cell(last)->hasBlock());
    EXPECT_TRUE(cell(last)->topBlock()->isClosed());  // no scripted face at step 1
    EXPECT_TRUE(state().blockDrawn);
    EXPECT_EQ(state().myHand.size(), 21u);  // a drawn tile does not join the hand model
    EXPECT_EQ(table()->availableBlockNumLabel->text(), "24");
    ASSERT_TRUE(table()->availableSlot->hasBlock());
    EXPECT_TRUE(state().actions.empty());
    redo();
    EXPECT_TRUE(cell(last)->hasBlock());
    EXPECT_TRUE(state().blockDrawn);
}

TEST_F(TutorialTableTest, UndoOfAnOpeningTakesItsRowsOffTheTable) {
    // Without the tour no face is scripted: the draw becomes a red 12 by hand.
    dragOnto(table()->availableSlot, table()->openedGroup);
    const int last = static_cast<int>(table()->okeyBoard->slots.size()) - 1;
    ASSERT_TRUE(cell(last)->hasBlock());
    Block* drawn = table()->okeyBoard->removeBlock(last);
    drawn->updateBlock(12, RED_INDEX, TutorialScript::firstDraw().id);
    table()->okeyBoard->addBlock(*drawn, 6, true);
    frames(400);
    ASSERT_GE(state().allSetScore, 101u);
    table()->openSerialAction();  // the table's own handling, without the script's
    EXPECT_EQ(rowIds(0).size(), 3u);
    EXPECT_EQ(rowIds(2).size(), 4u);
    EXPECT_TRUE(state().setOpened);
    EXPECT_EQ(state().openedSetArray.size(), 3u);
    EXPECT_EQ(table()->laidMelds().size(), 3u);
    EXPECT_TRUE(backShown());
    redo();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(rowIds(r).empty()) << r;
    EXPECT_FALSE(state().setOpened);
    EXPECT_TRUE(state().openedSetArray.empty());
    EXPECT_FALSE(state().alreadyOpened);
    EXPECT_TRUE(table()->laidMelds().empty());
    EXPECT_EQ(idIn(0), 8);  // the rack kept its tiles
    EXPECT_FALSE(backShown());
    // The same opening can be laid again, into the same rows.
    frames(400);
    table()->openSerialAction();
    EXPECT_EQ(rowIds(0).size(), 3u);
}

TEST_F(TutorialTableTest, DiscardRulesAndADiscardThatCannotBeUndone) {
    // No draw yet.
    discard(27);
    EXPECT_EQ(toastText(), "Önce taş çekmeniz gerekiyor");
    EXPECT_EQ(idIn(27), 101);
    EXPECT_FALSE(table()->rightSlot->hasBlock());
    // The taken tile unopened on the rack.
    take(6);
    discard(27);
    EXPECT_EQ(toastText(), "Soldan aldığınız taşı açmanız gerekiyor");
    EXPECT_EQ(idIn(27), 101);
    // An opening of the 9s beside it does not open the taken red 9, whose id
    // differs from the rack's own red 9.
    state().alreadyOpened = true;
    frames(400);
    table()->openSerialAction();
    EXPECT_FALSE(state().leftDrawnOpened);
    discard(27);
    EXPECT_EQ(toastText(), "Soldan aldığınız taşı açmanız gerekiyor");
    // Given back, the turn's tile is a draw, and then the discard goes.
    redo();  // the opening
    redo();  // the take
    dragOnto(table()->availableSlot, table()->openedGroup);
    discard(27);
    EXPECT_EQ(topId(table()->rightSlot), 101);
    EXPECT_TRUE(state().blockGiven);
    // A second discard in the turn.
    discard(26);
    EXPECT_EQ(toastText(), "Sıra sizde değil!");
    EXPECT_EQ(idIn(26), 95);
    redo();
    EXPECT_EQ(topId(table()->rightSlot), 101);
    EXPECT_TRUE(state().blockGiven);
}

TEST_F(TutorialTableTest, ADiscardIsAllowedOnceTheTakenTileIsOpened) {
    // A yellow 11 from the left seat extends the rack's yellow 7 to 10.
    redo();  // nothing on the stack yet: harmless
    leftSeatDiscards(88);
    ASSERT_EQ(topId(table()->leftSlot), 88);
    table()->okeyBoard->setEnableDropSlot(13, true);
    take(13);
    ASSERT_EQ(idIn(13), 88);
    EXPECT_EQ(state().leftDrawnIndex, 88);
    state().alreadyOpened = true;
    frames(400);
    table()->openSerialAction();
    EXPECT_TRUE(state().leftDrawnOpened);
    discard(27);
    EXPECT_EQ(topId(table()->rightSlot), 101);
}

TEST_F(TutorialTableTest, OccupiedCellsTableMeldsAndTheOwnPileRefuse) {
    // A take dropped on an occupied rack cell is ignored, without shifting.
    table()->okeyBoard->setEnableDropSlot(0, true);
    const int before = count("INVALID_MOVE");
    take(0);
    EXPECT_EQ(idIn(0), 8);
    EXPECT_EQ(idIn(1), 60);
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_EQ(count("INVALID_MOVE"), before);
    // A rack tile on the melds before any opening: the toast.
    table()->okeyBoard->setEnableDragSlot(27, true);
    dragOnto(cell(27), table()->openedGroup->serialSlot(5, 5));
    EXPECT_EQ(toastText(), "Taş işlemeden önce ortaya açmalısınız");
    EXPECT_EQ(idIn(27), 101);
    // ... and after it: no laying off here, only the sound.
    state().alreadyOpened = true;
    const int sounded = count("INVALID_MOVE");
    dragOnto(cell(27), table()->openedGroup->serialSlot(5, 5));
    EXPECT_EQ(count("INVALID_MOVE"), sounded + 1);
    EXPECT_EQ(idIn(27), 101);
    // The own pile's top can be lifted, is taken nowhere and comes back.
    dragOnto(table()->availableSlot, table()->openedGroup);
    discard(27);
    ASSERT_EQ(topId(table()->rightSlot), 101);
    dragOnto(table()->rightSlot, cell(3));
    EXPECT_EQ(topId(table()->rightSlot), 101);
    EXPECT_FALSE(cell(3)->hasBlock());
}

TEST_F(TutorialTableTest, OutsideTheTurnThePilesAreClosed) {
    take(6);
    // The turn's end gives the unopened taken tile back.
    table()->endMyTurn();
    EXPECT_EQ(topId(table()->leftSlot), red9);
    EXPECT_FALSE(cell(6)->hasBlock());
    EXPECT_EQ(state().myHand.size(), 21u);
    EXPECT_FALSE(state().leftDrawn);
    EXPECT_TRUE(state().actions.empty());
    frames(700);
    EXPECT_EQ(ClockHelper::getInstance().clock(), nullptr);

    take(6);
    EXPECT_EQ(topId(table()->leftSlot), red9);
    dragOnto(table()->availableSlot, table()->openedGroup);
    const int last = static_cast<int>(table()->okeyBoard->slots.size()) - 1;
    EXPECT_FALSE(cell(last)->hasBlock());
    const int before = count("INVALID_MOVE");
    table()->okeyBoard->setEnableDragSlot(27, true);
    dragOnto(cell(27), table()->rightSlot);
    EXPECT_EQ(count("INVALID_MOVE"), before + 1);
    EXPECT_EQ(idIn(27), 101);
}

TEST_F(TutorialTableTest, ATurnStartedWith22TilesDiscardsWithoutADraw) {
    take(6);
    ASSERT_EQ(state().myHand.size(), 22u);
    // A turn ending with the tile opened keeps it in the hand model.
    state().leftDrawn = false;
    table()->endMyTurn();
    frames(700);
    table()->startMyTurn();
    EXPECT_TRUE(state().blockDrawn);
    dragOnto(table()->availableSlot, table()->openedGroup);
    EXPECT_EQ(toastText(), "Daha önce taş çektiniz!");
    discard(27);
    EXPECT_EQ(topId(table()->rightSlot), 101);
}

TEST_F(TutorialTableTest, AnOpeningBelowTheThresholdShowsTheRacksPoints) {
    frames(400);
    const unsigned score = state().allSetScore;
    ASSERT_LT(score, 101u);
    table()->openSerialAction();
    EXPECT_EQ(toastText(), "Elinizin değeri " + std::to_string(score) + ". Açmak için en az 101 olmalı.");
    EXPECT_TRUE(rowIds(0).empty());
    EXPECT_TRUE(state().actions.empty());
}

TEST_F(TutorialTableTest, OpponentsDiscardOntoTheirPiles) {
    table()->setGivenBlock(std::make_unique<Block>(1, 0, 13), 0);  // the local seat: nothing
    frames(600);
    EXPECT_EQ(topId(table()->leftSlot), red9);
    leftSeatDiscards(30);
    EXPECT_EQ(topId(table()->leftSlot), 30);
    // The seat's tile is the one taken next.
    take(6);
    EXPECT_EQ(idIn(6), 30);
    EXPECT_EQ(topId(table()->leftSlot), red9);
}

}  // namespace
}  // namespace okey::test
