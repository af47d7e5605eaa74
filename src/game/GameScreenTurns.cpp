/*
 * Moves tiles between the discard places, the rack and the seats, and runs the start and end of
 * turns. Tiles in motion live in flightLayer_, and their tweenSlot names the place they will land
 * on, so a rebuild of the piles can match them with the server's lists. runTurnStart decides
 * whether a message is a new turn, a repeat or the return after a pause, and then calls
 * startMyTurn, endMyTurn or pointActivePlayer. What startMyTurn opens, such as the piles, the
 * clock and the harvest check, endMyTurn closes again.
 */
#include "game/GameScreenInternal.h"

namespace okey {

using namespace game_screen_detail;

// The place a seat discards onto, as seen from this player: the player's own discards go to the
// right slot, the right seat's to the right top, the top seat's to the left top. The last return
// serves the left seat, whose discards lie in the left slot.
Slot* GameScreen::placeOfSeat(unsigned seat) const {
    const std::string& p = seatPosition(seat, mySeat());
    if (p == "bottom") return rightSlot;
    if (p == "right") return rightTopSlot;
    if (p == "top") return leftTopSlot;
    return leftSlot;
}

// Disposes whatever lies on the place, so a tile that must live on has to be moved out before the
// call.
void GameScreen::clearPile(Slot* place) {
    for (Block* b : place->blocks()) b->dispose();
}

// Rebuilds the four piles from the server's lists, whose last id is the top tile. For each place
// the taken discard is sent off first, then the pile is cleared, then tiles in flight are matched,
// and only then are new tiles laid.
void GameScreen::setDiscardedSlots(const std::array<std::vector<TileId>, 4>& slots) {
    for (unsigned seat = 0; seat < SEAT_COUNT; ++seat) {
        Slot* place = placeOfSeat(seat);
        // The taken discard flies on to the taker, from its place or from its
        // own flight onto it.
        Block* taken = place->topBlock();
        // The taken tile is known by id only. If the top of the pile is another tile, it may still
        // be on its way there, so the flights are searched as well.
        if (waitingBlockIndex && !(taken && taken->rawIndex == *waitingBlockIndex)) {
            taken = nullptr;
            for (Block* flying : flightsTo(place))
                if (flying->rawIndex == *waitingBlockIndex) taken = flying;
        }
        if (taken && waitingBlockIndex) {
            // Cleared at the first match, so the remaining places do not send off a second tile.
            waitingBlockIndex.reset();
            if (taken->tweenSlot) {
                // Its landing must not put it back on the place.
                plat::Juggler::main().removeTweens(static_cast<const void*>(taken));
                // With tweenSlot empty, flightsTo no longer lists this tile, so the matching loop
                // below does not dispose of it on its way to the taker.
                taken->tweenSlot.reset();
                // The destination in playTakingTween is worked out for the tile's top left corner,
                // which needs the pivot at zero.
                taken->setPivot(0, 0);
            }
            playTakingTween(gc_->turnSlot, *taken);
        }
        clearPile(place);
        // A discard still flying onto this place lands as the pile's top;
        // one the state no longer has on top (taken meanwhile) goes.
        const std::vector<TileId>& ids = slots[seat];
        std::optional<TileId> landing;
        for (Block* flying : flightsTo(place)) {
            // At most one flight is kept; a second one with the same id is disposed of, and with
            // an empty list all of them are.
            if (!landing && !ids.empty() && flying->rawIndex == ids.back()) landing = flying->rawIndex;
            else flying->dispose();
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const TileId id = ids[i];
            // The top tile is left to the flight that brings it. With ids 12, 40, 7 and tile 7 in
            // the air, only 12 and 40 are laid here.
            if (landing && i + 1 == ids.size()) break;
            auto tile = Block::byIndex(id, gc_->okey);
            if (!tile) continue;
            // A wild tile lies face down on the pile, as flyOnto also shows it.
            if (isWildId(id)) tile->setIsClosed(true);
            place->putBlock(std::move(tile));
        }
    }
}

// Any move in progress is settled before the rows are checked, so this happens even when the rows
// are refused. Refused rows leave the opened melds as they were.
void GameScreen::setOpenedSerialHand(const MeldList& melds, bool unused, bool append) {
    settleMove();
    if (!validRows(melds, false, "melds")) return;
    openedGroup->setSerial(melds, unused, append);
    // The rack is scored again because the melds on the table have changed.
    okeyBoard->calculateBoard();
}

void GameScreen::setOpenedDoubleHand(const MeldList& pairs, bool unused, bool append) {
    settleMove();
    if (!validRows(pairs, true, "pairs")) return;
    openedGroup->setDouble(pairs, unused, append);
    okeyBoard->calculateBoard();
}

// --- other seats' moves -------------------------------------------------------------

std::string GameScreen::positionOfSeat(unsigned seat) const {
    if (seat >= SEAT_COUNT) return {};
    // The position stored with the seated player comes first; the computed one serves a seat
    // without an entry or with an empty position.
    if (const auto& entry = SeatTable::players[seat]; entry && !entry->position.empty()) return entry->position;
    return seatPosition(seat, mySeat());
}

plat::DisplayObject* GameScreen::badgeAt(const std::string& position) const {
    // The player's own badge is not part of the opponents' group.
    if (position == "bottom") return myIndicator;
    return opponentsGroup->badgeAt(position);
}

plat::DisplayObject* GameScreen::getOpponentIndicatorBySlot(unsigned seat) const {
    if (seat >= SEAT_COUNT) return nullptr;
    return badgeAt(seatPosition(seat, mySeat()));
}

// Returns a separate list, so a caller can dispose of the tiles while walking it. The pointers do
// not own the tiles.
std::vector<Block*> GameScreen::flightsTo(const Slot* place) const {
    std::vector<Block*> out;
    for (const auto& child : flightLayer_->children())
        if (auto* b = dynamic_cast<Block*>(child.get()); b && b->tweenSlot.get() == place) out.push_back(b);
    return out;
}

void GameScreen::keepFlight(Block& tile) {
    // A flight on the stage would outlive the screen: it flies in the
    // screen's own top layer instead (same coordinates, the screen fills the stage).
    if (tile.parent() && tile.parent() == stage()) flightLayer_->addChild(static_cast<plat::DisplayObject*>(&tile));
}

// Lands a tile on a place, flying from the given stage point. The flight layer takes ownership
// first, and the raw pointer is used from then on.
void GameScreen::flyOnto(std::unique_ptr<Block> tile, Slot* place, float fromX, float fromY) {
    Block* raw = flightLayer_->addChild(std::move(tile));
    // A place that is not on the stage gets the tile at once, without a flight.
    if (!place->isOnStage()) {
        place->putBlock(*raw);
    } else {
        place->addChildTween(*raw, plat::Point{fromX, fromY});
        keepFlight(*raw);
    }
    const auto& h = gc_->harvestArray;
    raw->setIsHarvest(std::find(h.begin(), h.end(), raw->rawIndex) != h.end());
    // Ids above the numbered range are wild tiles: they are marked as such and turned face down.
    if (raw->rawIndex > LAST_NUMBERED_ID) {
        raw->isOkey = true;
        raw->setIsClosed(true);
    }
}

// Another seat's discard flies from the middle of that seat's stage edge onto its own discard
// place. A tile for the bottom seat is simply freed here, as the player's own discards go through
// addBlockToGivens.
void GameScreen::setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) {
    if (!tile || !isSeat(seat, "discard")) return;
    const std::string p = positionOfSeat(seat);
    const float W = stageWidth(), H = stageHeight();
    if (p == "right") flyOnto(std::move(tile), rightTopSlot, W, H / 2);
    else if (p == "top") flyOnto(std::move(tile), leftTopSlot, W / 2, 0);
    else if (p == "left") flyOnto(std::move(tile), leftSlot, 0, H / 2);
}

// The reverse of taking: the tile returns to the pile that seat draws from, one place before its
// own. So the right seat gives back onto the right slot, where this player's discards lie.
void GameScreen::setGivenBack(std::unique_ptr<Block> tile, unsigned seat) {
    if (!tile || !isSeat(seat, "give-back")) return;
    const std::string p = positionOfSeat(seat);
    const float W = stageWidth(), H = stageHeight();
    if (p == "right") flyOnto(std::move(tile), rightSlot, W, H / 2);
    else if (p == "top") flyOnto(std::move(tile), rightTopSlot, W / 2, 0);
    else if (p == "left") flyOnto(std::move(tile), leftTopSlot, 0, H / 2);
}

void GameScreen::addBlockToGivens(Block& tile) {
    // The parent owns the tile, so without one there is no ownership to move into the slot.
    if (!tile.parent()) {
        plat::Logger::warning("GameScreen: a discard without an owner cannot be moved in");
        return;
    }
    // The rack lets go of the tile before the slot takes it.
    forgetFromRack(tile);
    rightSlot->putBlock(tile);
}

// Gives the tiles of an opponent's opening a starting place at that seat's badge. The player's own
// seat is left out.
void GameScreen::setBlockStateToOpponent(const MeldList& rows, unsigned seat) {
    if (!isSeat(seat, "opening") || !validRows(rows, false, "opening")) return;
    const std::string p = seatPosition(seat, mySeat());
    if (p != "right" && p != "top" && p != "left") return;
    auto b = boundsOf(badgeAt(p));
    if (!b) return;
    // The starting tile is 1.4 times as high as wide: at a height ratio of 0.5 it is 48 by 67.2.
    const float w = 96 * hr();
    for (const auto& row : rows)
        for (TileId id : row) {
            auto it = IGameCoordinator::allBlocksDict.find(id);
            // A tile that already has a widget keeps its own state.
            if (it != IGameCoordinator::allBlocksDict.end() && it->second) continue;
            BlockTweenHelper::getInstance().addBlockStateRaw(id, b->x, b->y, w, 1.4f * w);
        }
}

void GameScreen::playTakingTween(unsigned seat, Block& tile) {
    auto b = boundsOf(getOpponentIndicatorBySlot(seat));
    // Without a badge there is no target, and the tile stays where it is.
    if (!b) return;
    const float w = FLIGHT_END_WIDTH * hr(), h = FLIGHT_END_HEIGHT * hr();
    // Centres the small tile on the badge: a badge at x 100 and 80 wide, with an end width of 20,
    // gives 100 + 40 - 10 = 130.
    BlockDestination to{b->x + b->width / 2 - w / 2, b->y + b->height / 2 - h / 2, w, h, FLIGHT_END_ALPHA};
    // Out of its place first, so that the place's rebuild does not free it.
    flightLayer_->addChild(static_cast<plat::DisplayObject*>(&tile));
    BlockTweenHelper::getInstance().removeWithTween(&tile, to, BlockRelease::Free);
    keepFlight(tile);
}

void GameScreen::setPlayerOpeningScore(long long points, unsigned seat) {
    if (!isSeat(seat, "opening score")) return;
    if (auto* badge = opponentsGroup->badgeAt(seatPosition(seat, mySeat()))) badge->setOpeningScore(points);
}

void GameScreen::updateAvailableBlockNum(unsigned seat, bool animate) {
    // The count is always written: a flight that cannot be drawn must not
    // leave the pile showing a stale number.
    availableBlockNumLabel->setText(std::to_string(gc_->availableBlockNum));
    if (!animate || !isSeat(seat, "pile count")) return;
    auto from = boundsOf(availableSlot);
    auto to = boundsOf(getOpponentIndicatorBySlot(seat));
    if (!from || !to) return;
    auto tile = std::make_unique<Block>(0, 0, INDICATOR_PLACEHOLDER_ID, false, false, true);
    tile->setAnimated(true);
    Block* raw = flightLayer_->addChild(std::move(tile));
    raw->setSize(from->width, from->height);
    raw->setPosition(from->x, from->y);
    const float w = FLIGHT_END_WIDTH * hr(), h = FLIGHT_END_HEIGHT * hr();
    auto t = plat::Juggler::main().tween(FLIGHT_SECONDS, plat::Ease::QuadInOut);
    // The setters hold a raw pointer, so the tween is tied to the tile's life link.
    t->target(static_cast<const void*>(raw), raw->plat::DisplayObject::lifeLink())
        .fromTo("x", [raw](float v) { raw->setX(v); }, from->x, to->x + to->width / 2 - w / 2)
        .fromTo("y", [raw](float v) { raw->setY(v); }, from->y, to->y + to->height / 2 - h / 2)
        .fromTo("width", [raw](float v) { raw->setWidth(v); }, from->width, w)
        .fromTo("height", [raw](float v) { raw->setHeight(v); }, from->height, h)
        .fromTo("alpha", [raw](float v) { raw->setAlpha(v); }, 1, FLIGHT_END_ALPHA)
        .onComplete([raw] { raw->dispose(); });
    // Finished flights are dropped before the new one is stored, so the list does not grow with
    // every draw.
    std::erase_if(flights_, [](const plat::ScopedAnim& a) { return !a.active(); });
    flights_.emplace_back(plat::AnimHandle(std::shared_ptr<plat::Animatable>(t)));
}

// Gives the drawn tile its face once the server names it. The tile may be a tagged placeholder the
// player has already moved, a widget a full state has put in the hand, or not on the screen at
// all.
void GameScreen::revealDrawnTile(const Json& takenBlock) {
    Block* tagged = IGameCoordinator::findBlockByName(Block::TAG_RANDOM);
    // The tag goes first, even if the answer turns out to be unusable, so a later answer does not
    // find this tile again.
    if (tagged) tagged->setName("");
    if (!takenBlock.is_number_integer() || !isTileId(takenBlock.get<std::int64_t>())) {
        plat::Logger::warning("GameScreen: drawn tile is no tile: " + takenBlock.dump());
        return;
    }
    const auto id = static_cast<TileId>(takenBlock.get<std::int64_t>());
    auto face = BlockHelper::tileByIndex(id, gc_->okey);
    if (!face) return;
    // A full state that came first has put this tile in the hand already.
    if (auto it = gc_->myHandDict.find(id); it != gc_->myHandDict.end() && it->second && it->second.get() != tagged) {
        // The placeholder is now a duplicate and goes, except while it is being dragged.
        if (tagged && tagged != Slot::DRAGGED_BLOCK.get()) tagged->dispose();
        return;
    }
    Block* tile = tagged;
    if (tile) {
        // The face is written into the same widget, so the tile stays where the player has put it.
        tile->updateBlock(face->value, face->colorIndex, face->rawIndex, face->isOkey, face->isFakeOkey, face->isClosed);
        okeyBoard->addToBlockArray(*tile);
        // Dropped face down before the face came: the scans of that drop
        // saw no face, so the rack is scored again with it.
        if (okeyBoard->indexOf(dynamic_cast<const Slot*>(tile->parent())) >= 0) okeyBoard->calculateBoard();
    } else {
        auto made = std::make_unique<Block>(0, 0, PILE_PLACEHOLDER_ID, false, false, true);
        made->updateBlock(face->value, face->colorIndex, face->rawIndex, face->isOkey, face->isFakeOkey, face->isClosed);
        // The pointer is taken before ownership moves to the rack.
        tile = made.get();
        okeyBoard->addBlock(std::move(made), -1);
    }
    const auto& h = gc_->harvestArray;
    tile->setIsHarvest(std::find(h.begin(), h.end(), id) != h.end());
    // The tile joins the hand last, when it carries its real id.
    gc_->addToMyHand(*tile);
}

// --- the player's turn ------------------------------------------------------------------

void GameScreen::runTurnStart(const Json& payload) {
    if (!payload.is_object()) return;
    auto it = payload.find("turnSlot");
    if (it == payload.end() || !it->is_number_integer() || !isSeat(it->get<long long>(), "turn start")) return;
    const auto seat = static_cast<unsigned>(it->get<long long>());
    gc_->turnSlot = seat;
    // Minus one means that no time was given. A time of zero or less also leaves it so, and a
    // longer one is cut to TURN_SECONDS.
    double spent = -1;
    if (auto t = payload.find("turnTime"); t != payload.end() && t->is_number() && t->get<double>() > 0)
        spent = std::min(TURN_SECONDS, t->get<double>());
    const bool mine = seat == mySeat() && gc_->myInfo;
    // A repeat for the player's own seat counts as running only if the turn is really active;
    // otherwise it is started in full.
    if (runningTurn_ == seat && (!mine || isTurnActive)) {
        // The turn already running (a resume and a full state both start
        // it): only its clock comes back after a pause, at the server's time.
        if (!clockPaused_) return;
        clockPaused_ = false;
        if (mine) TurnClock::startMyTurn(tempLayer, std::max(0.0, spent), stageWidth(), stageHeight());
        else pointActivePlayer(seat, std::max(0.0, spent));
        return;
    }
    runningTurn_ = seat;
    clockPaused_ = false;
    if (mine) {
        startMyTurn(spent);
        return;
    }
    // The player's turn is closed before the next seat is marked, which also brings the hidden
    // opponents back into view.
    if (isTurnActive) endMyTurn();
    pointActivePlayer(seat, std::max(0.0, spent));
}

void GameScreen::startMyTurn(double secondsGone) {
    // Whether the draw is already done follows from the number of tiles in the hand alone.
    gc_->blockDrawn = TableRules::startsWithTileDrawn(gc_->myHandIndexes.size());
    gc_->blockGiven = gc_->leftDrawn = gc_->leftDrawnOpened = false;
    gc_->leftDrawnIndex = -1;
    // Must be set before hideGiftState below, which checks it to choose the view for the player's
    // turn.
    isTurnActive = true;
    enablePiles(true);
    if (!isGiftState) {
        opponentsGroup->hideOpponents();
        openedGroup->zoomPlus();
    }
    gameButtonGroup->showOpenButtons();
    // Only the upper end is cut; minus one passes on to the clock as it is.
    if (secondsGone > TURN_SECONDS) secondsGone = TURN_SECONDS;
    TurnClock::startMyTurn(tempLayer, secondsGone, stageWidth(), stageHeight());
    // Connected for this turn only; endMyTurn disconnects it. The direct call that follows covers
    // the harvest tiles already there, as the signal reports only later changes.
    harvestCheck_ = gc_->harvestUpdated.add([this](const GameCoordinator::BlockList&) { checkHarvestButton(); });
    checkHarvestButton();
    sound(NEXT_TURN);
    // Ends a gift choice that the turn has interrupted. The view skipped above for that case is
    // put right here.
    hideGiftState(true);
    // The hold is kept in a member because dropping it withdraws the reply. The next turn's
    // request replaces it, so an old answer cannot change the button any more.
    doubledReply_ = sender_.sendAwaiting(GL::CHECK_DOUBLED_PLAYER, nullptr, GL::CHECK_DOUBLED_PLAYER, [this](const Json& r) {
        // Null, false, zero and an empty text, list or object hide the button; anything else shows
        // it, such as true or 2.
        const bool show = !(r.is_null() || (r.is_boolean() && !r.get<bool>()) || (r.is_number() && r.get<double>() == 0) ||
                            (r.is_string() && r.get<std::string>().empty()) || (r.is_array() && r.empty()) ||
                            (r.is_object() && r.empty()));
        seeDiscardedsButton->setVisible(show);
    });
}

void GameScreen::checkHarvestButton() {
    // Harvesting needs all three: tiles to harvest, a hand already opened and the player's own
    // turn.
    if (!gc_->myHarvestBlocks.empty() && gc_->alreadyOpened && gc_->isItMyTurn()) gameButtonGroup->showHarvestButtons();
    else gameButtonGroup->hideHarvestButtons();
}

void GameScreen::endMyTurn() {
    // Still set when the turn ends with the tile taken from the left neither laid down nor given
    // back.
    if (gc_->leftDrawn) {
        // The taken tile goes back; the server takes it back on its own.
        for (const auto& ref : gc_->myHand) {
            Block* b = ref.get();
            if (!b || b->name() != Block::TAG_TAKEN_IN_BOARD) continue;
            gc_->removeFromMyHand(*b);
            forgetFromRack(*b);
            // Without its tag the tile is an ordinary one again and is not mistaken for a taken
            // tile in a later turn.
            b->setName("");
            if (b->parent()) leftSlot->putBlock(*b);
            // The hand being walked has just lost an entry, so the loop must not go on.
            break;
        }
        gc_->leftDrawn = false;
    }
    isTurnActive = false;
    enablePiles(false);
    TurnClock::endMyTurn(stageWidth());
    opponentsGroup->showOpponents();
    openedGroup->zoomMinus();
    gameButtonGroup->hideOpenButtons();
    stopAllSounds();
    harvestCheck_.disconnect();
    // The turn's flags are cleared only after the taken tile has been returned, since the branch
    // above depends on them.
    gc_->resetAfterTurn();
    settleMove();
}

}  // namespace okey
