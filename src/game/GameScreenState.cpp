/*
 * Takes the table through the phases of a hand: waiting box, count-down, start, pause and result.
 * It also applies a full state from the server and the news about seats and gifts. The flags
 * started_, resultShown_ and runningTurn_ keep repeated messages from running a phase twice. A
 * full state is parsed first and then applied in a fixed order: hand, discards, opened melds,
 * turn, and last the flags that a turn start resets. The turn itself is run by the turn methods,
 * directly or through a hook.
 */
#include "game/GameScreenInternal.h"

namespace okey {

using namespace game_screen_detail;

// --- waiting, count-down, start -------------------------------------------------

void GameScreen::showWaitingBox(const std::string& text) {
    // One box at a time: the one shown goes first.
    removeWaitingBox();
    // The box is moved into the middle layer and waitingBox_ refers to it there; the layout pass
    // then runs with the new box in place.
    auto box = PopUpPool::getInstance().showTextPopup(text);
    waitingBox_ = tempLayerMiddle->addChild(std::move(box));
    layoutTable();
}

// Does nothing when no box is shown, so the start, a resume and the next box can call it without
// asking first.
void GameScreen::removeWaitingBox() {
    if (auto* box = waitingBox_.get()) {
        box->dispose();
        box->removeFromParent();
    }
    waitingBox_.reset();
}

void GameScreen::initGame() {
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    showWaitingBox(WAITING_TEXT);
    // The piles stay closed until startMyTurn opens them.
    enablePiles(false);
}

// Starts the count-down, or starts it over when one is running. The timer and its tick handler are
// made once and reused, so a second call does not make each tick count twice.
void GameScreen::prepareGame() {
    auto countText = [](int n) { return LanguageSelector::replace(labels().ALERT_START_COUNT.text(), std::to_string(n)); };
    counter_ = COUNT_DOWN_STEPS;
    // A box already on screen only changes its text, which spares a removal and a new layout.
    if (auto* box = waitingBox_.get()) box->setText(countText(counter_));
    else showWaitingBox(countText(counter_));
    if (!countDown_) {
        countDown_ = std::make_unique<plat::Timer>(plat::Runtime::current().scheduler(), COUNT_DOWN_MS, COUNT_DOWN_STEPS);
        // The box shows the full count before the first tick. With three steps it would read 3,
        // then 2, 1 and 0, and the third tick would tell the server that this player is ready.
        connections_ += countDown_->tick.add([this, countText] {
            counter_ = std::max(0, counter_ - 1);
            if (auto* box = waitingBox_.get()) box->setText(countText(counter_));
            if (counter_ == 0) sender_.send(RQ::PLAYER_PREPARED, gc_->roomId);
        });
    }
    // The timer is rewound together with counter_, so both have the same number of steps left.
    countDown_->reset();
    countDown_->start();
}

void GameScreen::startGame() {
    // Once per hand: a second start would connect the actions again and one
    // tap would then send its move twice.
    if (started_) return;
    started_ = true;
    gc_->gameStarted = true;
    resultShown_ = false;
    runningTurn_.reset();
    removeWaitingBox();
    // Ownership of the indicator passes from the coordinator to the slot; when there is none to
    // take, the slot stays as it is.
    if (auto indicator = gc_->takeBlock(gc_->indicatorBlock.get())) indicatorSlot->putBlock(std::move(indicator));
    // A full state may have put the hand on the rack already: a start
    // without a new deal leaves it there.
    if (auto hand = gc_->takeHand(); !hand.empty()) okeyBoard->addBlocks(std::move(hand));
    if (!gc_->isTournament) gameButtonGroup->showAlignButtons();
    // The handlers must be connected before the dispatch below, which sorts the new hand through
    // the same signal as the button. The other way round nothing would hear it.
    connectActions();
    gameButtonGroup->alignSerial.dispatch();
    gamePanelGroup->setGiftButtonEnabled(true);
}

// Drops the earlier connections first, so a repeated call replaces the handlers instead of
// doubling them.
void GameScreen::connectActions() {
    actionConnections_.clear();
    actionConnections_ += gameButtonGroup->alignSerial.add([this] { alignSerialAction(); });
    actionConnections_ += gameButtonGroup->alignDouble.add([this] { alignDoubleAction(); });
    actionConnections_ += gameButtonGroup->openSerial.add([this] { openSerialAction(); });
    actionConnections_ += gameButtonGroup->openDouble.add([this] { openDoubleAction(); });
    // The cast discards the result of harvestAction, which a button tap has no use for.
    actionConnections_ += gameButtonGroup->harvest.add([this] { (void)harvestAction(); });
    actionConnections_ += gameButtonGroup->redo.add([this] { redoAction(); });
}

void GameScreen::pauseGame() {
    // Read by runTurnStart: the next start of the turn already running brings its clock back
    // instead of being ignored as a repeat.
    clockPaused_ = true;
    if (gc_->isItMyTurn()) ClockHelper::getInstance().hide();
    showWaitingBox(PAUSED_TEXT);
}

// Leaves clockPaused_ set, because the clock returns only with a turn start that carries the
// server's time. If the pause came before the hand began, the hand is started here.
void GameScreen::resumeGame() {
    removeWaitingBox();
    if (!gc_->gameStarted) startGame();
}

void GameScreen::finishRound(const Json& result) {
    if (resultShown_) {
        plat::Logger::warning("GameScreen: a second result of the same hand was left out");
        return;
    }
    // Set before the hook is tried, so a result counts as handled even when there is no pop-up to
    // show.
    resultShown_ = true;
    // Forgets the running turn, so a later turn start for the same seat is treated as a new turn.
    runningTurn_.reset();
    ClockHelper::getInstance().hide();
    if (!hooks_.makeResultPopUp) {
        plat::Logger::warning("GameScreen: no result pop-up to show");
        return;
    }
    if (auto popUp = hooks_.makeResultPopUp(result))
        plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true,
                                                    plat::ui::PopUpManager::colorOverlay(0x000000, 0));
}

// Shares the once-per-hand guard: if the round's result was already shown, the game's result for
// that hand is left out.
void GameScreen::finishGame(const Json& result) { finishRound(result); }

// --- full state ------------------------------------------------------------------

void GameScreen::updateState(const Json& payload) {
    // Only a payload that gives no state at all is dropped. Errors in single fields are logged and
    // the remaining fields are still applied.
    auto state = parseFullState(payload);
    if (!state) {
        plat::Logger::warning("GameScreen: a full state that is no object was dropped");
        return;
    }
    for (const auto& e : state->errors) plat::Logger::warning("GameScreen: full state: " + e + " (left out)");
    updateState(*state, payload);
}

// Most fields are optional and leave the table alone when absent. Two are not: a missing redo
// count hides the back buttons, and firstTurn is always overwritten.
void GameScreen::updateState(const FullState& s, const Json& payload) {
    settleMove();
    if (s.hand && s.selection) {
        // A threshold the state does not bring keeps its present value.
        const unsigned t = s.openingThreshold.value_or(gc_->openingThreshold);
        const unsigned d = s.openingDoubleThreshold.value_or(gc_->openingDoubleThreshold);
        // The hand needs both its tiles and its selection, and the rack is touched only when the
        // coordinator accepts them.
        if (gc_->initMyHand(*s.hand, *s.selection, t, d)) {
            okeyBoard->addBlocks(gc_->takeHand());
            // The state's indicator, which a reconnection may bring for a new hand.
            if (started_) {
                // Before the hand has started, the indicator stays with the coordinator for
                // startGame to take.
                if (auto indicator = gc_->takeBlock(gc_->indicatorBlock.get())) {
                    clearPile(indicatorSlot);
                    indicatorSlot->putBlock(std::move(indicator));
                }
            }
            // The tile taken from the left in this turn is still the one to
            // give back or lay down, in its new widget.
            if (isTurnActive && gc_->leftDrawn && gc_->leftDrawnIndex >= 0) {
                // The new widgets carry no tag, so the taken tile is found by its id. endMyTurn
                // looks for this tag when it gives the tile back.
                auto it = gc_->myHandDict.find(static_cast<TileId>(gc_->leftDrawnIndex));
                if (it != gc_->myHandDict.end() && it->second) it->second->setName(Block::TAG_TAKEN_IN_BOARD);
            }
            gc_->checkHarvestBlocks();
            openThreshold->setText(TableRules::thresholdText(gc_->openingThreshold, gc_->openingDoubleThreshold));
        }
    }
    // Comes before the turn start below, which rewrites gc_->turnSlot: a taken discard flies to
    // the seat that field names now.
    if (s.discardedSlots) setDiscardedSlots(*s.discardedSlots);
    if (s.openedSet) setOpenedSerialHand(*s.openedSet, false, false);
    if (s.openedDouble) setOpenedDoubleHand(*s.openedDouble, false, false);
    if (s.turnSlot && s.unified) {
        // The turn start gets a copy of the payload in which the parsed values replace the raw
        // ones. A time that was not parsed is erased, so runTurnStart treats it as not given.
        Json turn = payload.is_object() ? payload : Json::object();
        turn["turnSlot"] = *s.turnSlot;
        if (s.turnTime) turn["turnTime"] = *s.turnTime;
        else turn.erase("turnTime");
        if (hooks_.startTurn) hooks_.startTurn(turn);
        else runTurnStart(turn);
    }
    if (s.redoCount && *s.redoCount > 0) gameButtonGroup->showBackButtons();
    else gameButtonGroup->hideBackButtons();
    gc_->firstTurn = s.firstTurn;
    // These flags follow the turn start on purpose: startMyTurn resets them, and written earlier
    // the server's values would be lost.
    if (s.leftDrawn) {
        gc_->leftDrawn = *s.leftDrawn;
        if (!gc_->leftDrawn) gc_->leftDrawnIndex = -1;
    }
    if (s.blockDrawn) gc_->blockDrawn = *s.blockDrawn;
    if (s.alreadyOpened) gc_->alreadyOpened = *s.alreadyOpened;
    // Runs last, when the new hand is on the rack, and goes through the button's signal, so it has
    // an effect only once the actions are connected.
    if (s.customData == "serial_align") gameButtonGroup->alignSerial.dispatch();
    else if (s.customData == "double_align") gameButtonGroup->alignDouble.dispatch();
}

// --- seats ---------------------------------------------------------------------------

void GameScreen::setNewPlayer(const PlayerRecord& player) {
    if (!isSeat(player.slot, "new player")) return;
    opponentsGroup->setNewPlayer(player, mySeat());
}

void GameScreen::deleteLeftPlayer(unsigned seat) {
    if (!isSeat(seat, "left player")) return;
    opponentsGroup->deleteLeftPlayer(seat, mySeat());
}

void GameScreen::pointActivePlayer(unsigned seat, double turnTime) {
    if (!isSeat(seat, "active player")) return;
    opponentsGroup->pointActivePlayer(seat, mySeat(), turnTime);
    // Also heard when a paused clock comes back for another seat, since runTurnStart uses this
    // method for that too.
    sound(DROP_BLOCK, 1.0f, true);
}

void GameScreen::showFinishedUser(const Json& record) {
    const auto it = record.is_object() ? record.find("name") : record.end();
    if (!record.is_object() || it == record.end() || !it->is_string()) return;
    Toast::getInstance().info(it->get<std::string>() + " adlı oyuncu elini bitirdi!", 3000);
}

void GameScreen::sendGiftToSlot(const Json& record) {
    // Accepts only whole numbers from 0 to 3. A missing field, a text or a fraction such as 2.0
    // gives nothing instead of a wrong seat.
    auto seatOf = [](const Json& who) -> std::optional<unsigned> {
        if (!who.is_object()) return std::nullopt;
        auto it = who.find("slot");
        if (it == who.end() || !it->is_number_integer()) return std::nullopt;
        const auto s = it->get<long long>();
        if (s < 0 || s >= static_cast<long long>(SEAT_COUNT)) return std::nullopt;
        return static_cast<unsigned>(s);
    };
    // A missing or non-text field becomes an empty string, so the toast still appears, only with a
    // gap.
    auto text = [](const Json& o, const char* key) {
        auto it = o.is_object() ? o.find(key) : o.end();
        return o.is_object() && it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!record.is_object()) return;
    // A missing part becomes a null value, which seatOf and text both accept.
    const Json from = record.value("from", Json()), to = record.value("to", Json()), gift = record.value("gift", Json());
    auto fromSeat = seatOf(from), toSeat = seatOf(to);
    if (!fromSeat || !toSeat) {
        plat::Logger::warning("GameScreen: gift between seats that are no seats: " + record.dump());
        return;
    }
    // The echo of the player's own gift ends the gift choice; another
    // player's gift leaves a choice in progress running.
    if (*fromSeat == mySeat())
        if (Tutorial* tour = Tutorial::activeTutorial(); tour && tour->uniqueId() == "gift") tour->exit();
    Toast::getInstance().info(text(from, "name") + ", " + text(to, "name") + " adlı oyuncuya " + text(gift, "label") +
                              " hediye etti.");
    plat::DisplayObject* sender = getOpponentIndicatorBySlot(*fromSeat);
    plat::DisplayObject* receiver = getOpponentIndicatorBySlot(*toSeat);
    // The flight needs a seat badge at the receiver; if that place has none, the toast is all that
    // is shown.
    if (auto* badge = dynamic_cast<SeatBadge*>(receiver)) badge->addGiftTween(sender, gift);
}

void GameScreen::showGiftState() {
    // While this is set, startMyTurn leaves the opponents in view and the opened melds small,
    // since the player is choosing whom to give to.
    isGiftState = true;
    openedGroup->zoomMinus();
    if (GameClock* c = clock()) c->setVisible(false);
    opponentsGroup->showOpponents(0, true);
    gamePanelGroup->setGiftButtonEnabled(false);
}

void GameScreen::hideGiftState(bool endTour) {
    isGiftState = false;
    // Only during the player's own turn does the view change back to large melds and hidden
    // opponents. Outside it, the view of the gift choice is already the right one.
    if (isTurnActive) {
        openedGroup->zoomPlus();
        opponentsGroup->hideOpponents();
    }
    if (GameClock* c = clock()) c->setVisible(true);
    gamePanelGroup->setGiftButtonEnabled(true);
    if (endTour)
        if (Tutorial* tour = Tutorial::activeTutorial(); tour && tour->uniqueId() == "gift") tour->exit();
}

}  // namespace okey
