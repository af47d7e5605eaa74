/*
 * Turns drags on the piles and presses of the table actions into move requests, checking each
 * against the local table rules before it is sent. The pile callbacks and the rack drop share the
 * coordinator's draw flags and the name tag on the dragged tile, which carries the tile's origin
 * from one callback to the next. The align actions lay out the rack; rack scoring supplies the
 * melds for a serial opening, and double alignment supplies the pairs for a double opening.
 * Openings, undo and lay-offs share one pending timer, so a second one is held back while the
 * first is unsettled.
 */
#include "game/GameScreenInternal.h"

namespace okey {

using namespace game_screen_detail;

// --- the piles ------------------------------------------------------------------

void GameScreen::wirePiles() {
    auto notYourTurn = [this](Slot&) {
        if (!gc_->isItMyTurn()) toastError(labels().ALERT_NOT_YOUR_TURN.text());
    };
    for (Slot* s : {availableSlot, leftSlot, rightSlot}) s->targetDisabledCallback = notYourTurn;

    // Middle pile: the draw is sent as soon as the drag starts.
    availableSlot->dragCallback = [this](Block&, Slot&) {
        // The refusal is tested before blockDrawn is set, so a refused drag leaves the turn state
        // untouched.
        if (auto refusal = TableRules::refuseDraw(turnState())) {
            toastError(*refusal);
            sound(INVALID_MOVE);
            return false;
        }
        gc_->blockDrawn = true;
        return true;
    };
    // A fresh placeholder refills the pile as the old tile leaves it. The tag on the dragged tile
    // tells onRackDrop that this one came from the middle pile.
    connections_ += availableSlot->draggedBlock.add([this](Block& tile) {
        availableSlot->putBlock(std::make_unique<Block>(0, 0, PILE_PLACEHOLDER_ID, false, false, true));
        tile.setName(Block::TAG_RANDOM);
        sender_.send(RQ::MOVE, TableRules::drawMove());
    });
    availableSlot->dropTargetCallback = [this](Block& tile) {
        // Released anywhere: into the last empty rack cell.
        for (auto it = okeyBoard->slots.rbegin(); it != okeyBoard->slots.rend(); ++it) {
            // A cell whose tile is currently picked up counts as taken, so the drawn tile does not
            // land in a place another tile may return to.
            if (!(*it)->hasBlock() && !(*it)->pickedUpBlock()) {
                BlockTweenHelper::getInstance().addWithTween(&tile, *it);
                return;
            }
        }
        plat::Logger::warning("GameScreen: no empty rack cell for the drawn tile");
    };

    // Left place: the left neighbour's discard, and the give-back.
    leftSlot->dragCallback = [this](Block&, Slot&) {
        if (TableRules::mayTakeLeft(turnState())) return true;
        sound(INVALID_MOVE);
        return false;
    };
    // Nothing is sent at this point: taking the discard becomes a move only when onRackDrop sees
    // this tag.
    connections_ += leftSlot->draggedBlock.add([](Block& tile) { tile.setName(Block::TAG_TAKEN); });
    leftSlot->dropCallback = [this](Block& tile, Slot&) {
        return TableRules::acceptsGiveBack(tile.rawIndex, gc_->leftDrawnIndex, isTurnActive, gc_->leftDrawn);
    };
    // Reverses what onRackDrop recorded for the take: the tile leaves the rack list and the hand,
    // and the draw flags are cleared so that the player counts as not having drawn. An index of -1
    // means no left tile is held; openSerialAction tests for it with >= 0.
    connections_ += leftSlot->droppedBlock.add([this](Block& tile, Slot&) {
        sender_.send(RQ::MOVE, TableRules::giveBackMove());
        tile.setName("");
        forgetFromRack(tile);
        gc_->removeFromMyHand(tile);
        gc_->blockDrawn = false;
        gc_->leftDrawn = false;
        gc_->leftDrawnIndex = -1;
    });

    // Own discard place.
    rightSlot->dropCallback = [this](Block&, Slot&) {
        if (auto refusal = TableRules::refuseDiscard(turnState())) {
            toastError(*refusal);
            return false;
        }
        return true;
    };
    // blockGiven is set as soon as the tile is dropped, without waiting for the server's answer.
    connections_ += rightSlot->droppedBlock.add([this](Block& tile, Slot&) {
        gc_->blockGiven = true;
        sender_.send(RQ::MOVE, TableRules::giveMove(tile.face()));
        forgetFromRack(tile);
        gc_->removeFromMyHand(tile);
    });
}

// The two draw piles are switched as drag sources, the player's own discard place as a drop
// target.
void GameScreen::enablePiles(bool enabled) {
    availableSlot->enableTarget = enabled;
    leftSlot->enableTarget = enabled;
    rightSlot->enableDrop = enabled;
}

// Erases only the board's references to the tile; the hand is kept separately, so callers also
// call removeFromMyHand.
void GameScreen::forgetFromRack(Block& tile) {
    std::erase_if(okeyBoard->blocks, [&tile](const auto& r) { return r.refersTo(&tile); });
}

void GameScreen::onRackDrop(Block& tile, Slot&) {
    if (tile.name() == Block::TAG_RANDOM) {
        // Its face has not arrived yet: ask for the table.
        if (tile.rawIndex == PILE_PLACEHOLDER_ID) Toast::getInstance().warning("Bağlantınız yavaş!");
        sender_.send(RQ::UPDATE_GAME_STATE, nullptr);
        return;
    }
    // The take is committed here. Retagging the tile keeps later moves within the rack from
    // sending the take again, and the stored index lets the left place recognise the same tile
    // when it is given back.
    if (tile.name() == Block::TAG_TAKEN) {
        okeyBoard->addToBlockArray(tile);
        gc_->addToMyHand(tile);
        tile.setName(Block::TAG_TAKEN_IN_BOARD);
        sender_.send(RQ::MOVE, TableRules::takeMove(tile.face()));
        gc_->blockDrawn = true;
        gc_->leftDrawn = true;
        gc_->leftDrawnIndex = static_cast<int>(tile.rawIndex);
    }
}

// --- table actions -------------------------------------------------------------------------

void GameScreen::markMovePending() {
    auto& sched = plat::Runtime::current().scheduler();
    // The timer's body is empty because only its running state matters: isMovePending reads it.
    // settleMove ends it early; otherwise it lapses after MOVE_WAIT_MS, so a lost answer cannot
    // block the actions for good.
    movePending_ = plat::ScopedTimer(sched, sched.setTimeout(MOVE_WAIT_MS, [] {}));
}

// Stores the result of a rack scoring for openSerialAction, which sends these ids and this score
// without computing them again.
void GameScreen::onPointCalculated(unsigned score, const OkeyBoard::TileMelds& melds, const MeldList& ids) {
    pointIndicator->setScore(score);
    gc_->allSetIndexes = ids;
    gc_->allSetScore = score;
    meldScores_.clear();
    for (const auto& meld : melds) {
        std::vector<Tile> faces;
        for (const Block* b : meld)
            if (b) faces.push_back(b->face());
        auto scored = BoardScorer::scoreMeld(faces);
        // A meld that cannot be scored still gets an entry of 0, so that meldScores_[i] keeps
        // matching the meld at position i.
        meldScores_.push_back(scored ? scored->score : 0);
    }
    layoutTable();
}

namespace {
// The live widgets of the hand, not being dragged.
std::vector<Block*> handOnRack(const GameCoordinator& gc) {
    std::vector<Block*> out;
    for (const auto& ref : gc.myHand)
        if (Block* b = ref.get(); b && b != Slot::DRAGGED_BLOCK.get()) out.push_back(b);
    return out;
}
}  // namespace

void GameScreen::alignSerialAction() {
    // The dragged tile is left out, so aligning does not pull it from under the pointer.
    std::vector<Block*> hand = handOnRack(*gc_);
    std::vector<Tile> faces;
    for (Block* b : hand) faces.push_back(b->face());
    auto result = DeckHelper::findBestArrangement(faces);
    // Returning before the slots are cleared leaves the rack as it was when there is no result.
    if (!result) return;
    okeyBoard->removeAllSlots();
    std::vector<std::size_t> lengths;
    for (const auto& meld : result->set) lengths.push_back(meld.size());
    auto plan = TableRules::planCells(lengths, OkeyBoard::BOARD_SLOT_NUM);
    std::vector<Block*> placed;
    // Finds a widget for an id, skipping those already placed. If the arrangement names the same
    // id twice, the second lookup passes over the first widget and returns the other copy.
    auto widgetOf = [&hand, &placed](TileId id) -> Block* {
        for (Block* b : hand)
            if (b->rawIndex == id && std::find(placed.begin(), placed.end(), b) == placed.end()) return b;
        return nullptr;
    };
    for (std::size_t i = 0; i < result->set.size(); ++i)
        for (std::size_t k = 0; k < result->set[i].size(); ++k)
            if (Block* b = widgetOf(result->set[i][k])) {
                okeyBoard->addBlock(*b, plan.cells[i][k]);
                placed.push_back(b);
            }
    int c = plan.next + TableRules::GAP_AFTER_MELDS;
    // The hand is sorted so that the leftover tiles follow the melds in value order. The index
    // list is rebuilt straight after, to stay in the same order as the widgets.
    BlockHelper::sortByValue(gc_->myHand);
    gc_->myHandIndexes.clear();
    for (const auto& ref : gc_->myHand)
        if (ref) gc_->myHandIndexes.push_back(ref->rawIndex);
    for (const auto& ref : gc_->myHand) {
        Block* b = ref.get();
        if (!b || b == Slot::DRAGGED_BLOCK.get() || std::find(placed.begin(), placed.end(), b) != placed.end()) continue;
        okeyBoard->addBlock(*b, c++);
    }
    // An empty arrangement still lays the whole hand out by value; the message comes on top of
    // that.
    if (result->set.empty()) {
        toastError(labels().ALERT_NO_ALIGN_SET.text());
        sound(INVALID_MOVE);
    }
}

void GameScreen::alignDoubleAction() {
    std::vector<Block*> hand = handOnRack(*gc_);
    std::vector<Tile> faces;
    for (Block* b : hand) faces.push_back(b->face());
    // The pairs hold positions in faces, which match positions in hand, so hand must keep its
    // order until the tiles are placed.
    auto pairs = Deck2Helper::findDoubles(faces);
    okeyBoard->removeAllSlots();
    gc_->validDoubles.clear();
    std::vector<std::size_t> lengths(pairs.size(), 2);
    auto plan = TableRules::planCells(lengths, OkeyBoard::BOARD_SLOT_NUM);
    std::vector<Block*> placed;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first >= hand.size() || pairs[i].second >= hand.size()) continue;
        Block* a = hand[pairs[i].first];
        Block* b = hand[pairs[i].second];
        // openDoubleAction reads these pairs later, so aligning doubles is what prepares a double
        // opening.
        gc_->validDoubles.emplace_back(a, b);
        okeyBoard->addBlock(*a, plan.cells[i][0]);
        okeyBoard->addBlock(*b, plan.cells[i][1]);
        placed.push_back(a);
        placed.push_back(b);
    }
    int c = plan.next + TableRules::GAP_AFTER_MELDS;
    // Unlike the serial alignment, the unpaired tiles keep the order they have in the hand.
    for (Block* b : hand)
        if (std::find(placed.begin(), placed.end(), b) == placed.end()) okeyBoard->addBlock(*b, c++);
    if (pairs.empty()) {
        toastError(labels().ALERT_NO_ALIGN_DOUBLE.text());
        sound(INVALID_MOVE);
    }
}

void GameScreen::openSerialAction() {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return;
    }
    // Tested after the turn check, so a wrong-turn press still gets its message while a repeated
    // press is dropped silently.
    if (isMovePending()) return;
    TableRules::SerialOpening o;
    o.score = gc_->allSetScore;
    o.threshold = gc_->openingThreshold;
    // Counts the tiles over all melds: melds of 3 and 4 tiles give 7.
    for (const auto& meld : gc_->allSetIndexes) o.meldTiles += meld.size();
    o.alreadyOpened = gc_->alreadyOpened;
    o.tournament = gc_->isTournament;
    o.leftDrawn = gc_->leftDrawn;
    // Looks up the score of the meld that uses the tile taken from the left. If that tile sits in
    // the second meld, i is 1 and meldScores_[1] is used; if no meld holds it, leftMeldScore keeps
    // its default.
    if (gc_->leftDrawnIndex >= 0) {
        for (std::size_t i = 0; i < gc_->allSetIndexes.size(); ++i) {
            const auto& meld = gc_->allSetIndexes[i];
            if (std::find(meld.begin(), meld.end(), static_cast<TileId>(gc_->leftDrawnIndex)) == meld.end()) continue;
            if (i < meldScores_.size()) o.leftMeldScore = meldScores_[i];
            break;
        }
    }
    if (auto refusal = TableRules::refuseOpenSerial(o)) {
        toastError(*refusal);
        return;
    }
    gc_->openedSetArray = gc_->allSetIndexes;
    // Later children are drawn on top, so index 0 puts the rack beneath the table group.
    // redoAction brings it back to the front.
    if (mainGroup->getChildIndex(okeyBoard) > mainGroup->getChildIndex(middleTableGroup))
        mainGroup->setChildIndex(okeyBoard, 0);
    sender_.send(RQ::MOVE, TableRules::openMove(TableRules::OPEN_SET, gc_->openedSetArray));
    markMovePending();
    sound(DROP_BLOCK, 1.0f, true);
    actionReplies_.push_back(sender_.sendAwaiting(RQ::GAMEPLAY_ACTION, nullptr, RQ::GAMEPLAY_ACTION, [](const Json& r) {
        if (r.is_object() && r.value("status", false) == true) ClockHelper::getInstance().reset();
    }));
}

void GameScreen::openDoubleAction() {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return;
    }
    if (isMovePending()) return;
    std::vector<std::pair<TileId, TileId>> pairs;
    // Pairs are held as references, and one whose widget is gone is skipped: four stored pairs
    // with one dead tile count as three towards the threshold.
    for (const auto& [a, b] : gc_->validDoubles)
        if (a && b) pairs.emplace_back(a->rawIndex, b->rawIndex);
    TableRules::DoubleOpening o{pairs.size(), gc_->openingDoubleThreshold, gc_->alreadyOpened};
    if (auto refusal = TableRules::refuseOpenDouble(o)) {
        toastError(*refusal);
        return;
    }
    gc_->openedDoubleArray = pairs;
    MeldList rows;
    for (const auto& [a, b] : pairs) rows.push_back({a, b});
    sender_.send(RQ::MOVE, TableRules::openMove(TableRules::OPEN_DOUBLE, rows));
    markMovePending();
    sound(DROP_BLOCK, 1.0f, true);
    // The reply holds the coordinator weakly, so waiting for it does not keep the coordinator
    // alive. The pairs are cleared only on a true status, so after a refusal they remain for
    // another try.
    std::weak_ptr<GameCoordinator> weak = gc_;
    actionReplies_.push_back(sender_.sendAwaiting(RQ::GAMEPLAY_ACTION, nullptr, RQ::GAMEPLAY_ACTION, [weak](const Json& r) {
        if (!r.is_object() || r.value("status", false) != true) return;
        ClockHelper::getInstance().reset();
        if (auto gc = weak.lock()) {
            gc->openedDoubleArray.clear();
            gc->validDoubles.clear();
        }
    }));
}

// No turn check is made here; only a pending move stops the request.
void GameScreen::redoAction() {
    if (isMovePending()) return;
    mainGroup->setChildIndex(okeyBoard, mainGroup->numChildren() - 1);
    sender_.send(RQ::REDO_ACTION, nullptr);
    markMovePending();
}

bool GameScreen::harvestAction(std::optional<std::vector<TileId>> ids, bool manual) {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return false;
    }
    if (gc_->myHarvestBlocks.empty()) return false;
    // A dropped tile must be among the tiles that can be laid off; only the first id is checked.
    // These exits are silent and return false, as no move was sent.
    if (manual) {
        if (!ids || ids->empty()) return false;
        const auto& h = gc_->harvestArray;
        if (std::find(h.begin(), h.end(), ids->front()) == h.end()) return false;
    }
    // Tested before the placement runs, so a held-back press changes nothing on the table.
    if (isMovePending()) return false;
    LayOffTable table{gc_->harvestObject, gc_->harvestedArray, gc_->midOpenedSetArray, gc_->midOpenedDoubleArray,
                      gc_->layOffHand(), okeyBoard};
    auto outcome = LayOffPlacement::harvest(table, ids, manual);
    if (!outcome.send) return false;
    sound(DROP_BLOCK, 1.0f, true);
    // Sends harvestedArray as it stands after the placement, so harvest has to run first.
    sender_.send(RQ::MOVE, TableRules::harvestMove(gc_->harvestedArray));
    markMovePending();
    return true;
}

}  // namespace okey
