/*
 * Applies the server's realtime events to the shared game model and, while a table screen is
 * shown, to that screen. Handlers read payloads through checking helpers, and one they refuse is
 * logged by dropped(). The connection part runs a retry dialog together with a back-off timer,
 * which go on until the link is up or the user is signed out. preparedRoom_ ties the two halves
 * together: it remembers a ready message already sent, so that a reconnect can repeat it until the
 * hand is dealt or started. Moves are parsed in MoveResult and applied in moveOnTable.
 */
#include "app/ZelkConnectionListener.h"

#include <algorithm>
#include <iterator>

#include "app/IRealtimeShell.h"
#include "app/ITableView.h"
#include "app/MoveResult.h"
#include "game/TableRules.h"
#include "link/codes/SocketCodes.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "rack/Block.h"
#include "rules/HarvestMap.h"
#include "rules/TileRecord.h"
#include "table/BotWork.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey {

namespace {

using Json = nlohmann::json;
namespace RQ = SocketCodes::REQUEST;
namespace REASON = SocketCodes::REASON;
namespace PENALTIES = SocketCodes::PENALTIES;

// Accepts a value of any JSON kind: something that is no object has no fields. Fractions count as
// absent, and so do values above INT64_MAX, which would turn negative in the conversion.
std::optional<long long> integer(const Json& obj, const char* name) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX))
        return std::nullopt;
    return it->get<long long>();
}

// The range is tested before the cast, so a seat that is returned can index a table of SEAT_COUNT
// entries.
std::optional<unsigned> seatField(const Json& obj, const char* name) {
    auto v = integer(obj, name);
    if (!v || *v < 0 || *v >= static_cast<long long>(SEAT_COUNT)) return std::nullopt;
    return static_cast<unsigned>(*v);
}

std::optional<std::string> text(const Json& obj, const char* name) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Returns a shared null instead of failing, so lookups can be nested: if an entry is the number 5,
// its "user" is null and the "name" of that is null too, which then fails is_string(). Otherwise
// the reference points into obj, which has to outlive it.
const Json& field(const Json& obj, const char* name) {
    static const Json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(name);
    return it == obj.end() ? none : *it;
}

// The widget a move result describes, for another seat's discard or give-back.
std::unique_ptr<Block> widgetOf(const Tile& t) {
    // Builds a new widget from the record, as another seat's tile comes as data only; the caller
    // owns it and moves it to the table.
    return std::make_unique<Block>(t.value, t.colorIndex, t.rawIndex, t.isOkey, t.isFakeOkey, t.isClosed);
}

// A hand's result the result pop-up can show: a non-empty list of scores,
// each with its player's name and a number.
bool readableResult(const Json& result, std::string& why) {
    // The comma expression stores the reason and then yields false as the return value.
    if (!result.is_object()) return why = "no result", false;
    const Json& scores = field(result, "userScores");
    if (!scores.is_array() || scores.empty()) return why = "no scores in the result", false;
    for (const Json& e : scores) {
        const Json& user = field(e, "user");
        if (!field(e, "score").is_number() || !field(user, "name").is_string())
            return why = "a score that is no score: " + e.dump(), false;
    }
    return true;
}

}  // namespace

// Any hook may be left empty; each is tested before it is called.
ZelkConnectionListener::ZelkConnectionListener(IRealtimeShell& shell, Hooks hooks)
    : shell_(shell), hooks_(std::move(hooks)) {}

// Handlers that reset the model fetch it again through this afterwards, rather than keep a
// reference from before the reset.
GameCoordinator& ZelkConnectionListener::model() const { return GameCoordinator::getInstance(); }

// Empty until the model knows the local player. The modulo keeps the result below SEAT_COUNT
// whatever slot the record holds.
std::optional<unsigned> ZelkConnectionListener::mySeat() const {
    const auto& me = model().myInfo;
    if (!me) return std::nullopt;
    return me->slot % SEAT_COUNT;
}

// Only logs. It returns void so that a handler can log and leave in one statement, as in return
// dropped(...).
void ZelkConnectionListener::dropped(const char* event, const std::string& why) const {
    plat::Logger::warning(std::string("realtime: ") + event + " dropped: " + why);
}

// Remembers the room of a ready message that was sent, for onConnectDone to repeat. It is
// forgotten on joining a table, on the deal, on the start and on the next round, when repeating it
// would no longer fit.
void ZelkConnectionListener::onTableSent(std::int32_t code, const Json& payload) {
    if (code == RQ::PLAYER_PREPARED && payload.is_string()) preparedRoom_ = payload.get<std::string>();
}

// --- connection -------------------------------------------------------------------

void ZelkConnectionListener::onConnectDone(std::int32_t) {
    // Counting starts again with each connection; onReceivedMessage adds to it.
    eventsSinceConnect_ = 0;
    shell_.clearWatchdog();
    retry_.cancel();
    // The watchdog may have reconnected while the retry dialog was open: a
    // dialog saying there is no connection must not outlive the connection.
    if (shell_.hasPopUp(RETRY_DIALOG)) shell_.closePopUp(RETRY_DIALOG);
    // Stands before the test for a table, because it has to run wherever the player is.
    if (hooks_.checkTournament) hooks_.checkTournament();
    if (!shell_.table()) return;
    shell_.hideIndicator();
    shell_.info(CONNECTED_TEXT);
    GameCoordinator& gc = model();
    // With a running game or other players the room is asked for again as it stands. A player
    // waiting alone opens a new one from the kept settings. With no users in the model, neither
    // request is sent.
    if (gc.gameStarted || gc.users.size() > 1) {
        shell_.send(RQ::RECOVER_ROOM_CONNECTION, nullptr);
    } else if (gc.users.size() == 1) {
        if (gc.roomSettings) shell_.send(RQ::CREATE_ROOM, {{"roomSettings", toJson(*gc.roomSettings)}});
        else plat::Logger::warning("realtime: a waiting table without its settings is not opened again");
    }
    // A count-down that ended while the connection was down lost its
    // PLAYER_PREPARED; the server waits for it before it deals.
    if (preparedRoom_ && *preparedRoom_ == gc.roomId && !gc.gameStarted) shell_.send(RQ::PLAYER_PREPARED, gc.roomId);
}

void ZelkConnectionListener::onDisConnectDone(std::int32_t) {
    // A failed attempt behind the open dialog: the next one is already due.
    if (shell_.hasPopUp(RETRY_DIALOG)) return;
    if (shell_.table()) {
        // Takes away whatever indicator was up, such as a notice about connecting, before the one
        // about the lost link is shown.
        shell_.hideIndicator();
        shell_.indicator(NO_CONNECTION_TEXT);
    }
    // Reached only when no retry dialog is open, so a new outage starts with the shortest step of
    // the back-off, while failures behind the dialog keep counting up.
    retries_ = 0;
    openRetryDialog();
}

// Dialog and timer are started together: retryNow takes a missing dialog as a sign that something
// else closed it. The button cancels the timer first, so that its own attempt is not followed by a
// scheduled one as well.
void ZelkConnectionListener::openRetryDialog() {
    shell_.showDialog(RETRY_TITLE, RETRY_MESSAGE, RETRY_BUTTON, RETRY_DIALOG, [this] {
        // The button's own attempt, with its notice; failing, it opens the dialog again.
        retry_.cancel();
        shell_.reconnect();
    });
    scheduleRetry();
}

// Picks the wait from the table by the number of attempts made, and RETRY_MAX_MS once the table is
// used up. With a table of three steps, attempts 0 to 2 would take its entries and attempt 3
// onwards the maximum.
void ZelkConnectionListener::scheduleRetry() {
    constexpr std::size_t steps = std::size(RETRY_DELAYS_MS);
    const int64_t delay = retries_ < steps ? RETRY_DELAYS_MS[retries_] : RETRY_MAX_MS;
    plat::Scheduler& scheduler = plat::Runtime::current().scheduler();
    // The handle is kept in retry_, so that a successful connection or the dialog's button can
    // cancel the pending attempt.
    retry_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(delay, [this] { retryNow(); }));
}

// One turn of the retry loop. With the dialog open it tries again; with the dialog gone and the
// link down it puts the dialog back; with the dialog gone and the link not down it stops, as
// nothing is scheduled any more.
void ZelkConnectionListener::retryNow() {
    if (!shell_.hasPopUp(RETRY_DIALOG)) {
        // Taken away with every pop-up (the end of the tutorial, a purchase)
        // while the connection is still down: the player must not be left
        // without it. Signed out, or connected meanwhile, the loop ends.
        if (!shell_.linkDown()) return;
        // This also schedules the next attempt. retries_ is left alone, so the back-off continues
        // from where it stood.
        openRetryDialog();
        return;
    }
    // Raised before scheduleRetry reads it, so the wait after the first attempt is already the
    // second step of the back-off.
    ++retries_;
    plat::Logger::info("realtime: trying the connection again (" + std::to_string(retries_) + ")");
    // The next attempt is timed from this one, so that one hanging in its
    // handshake never holds the next back for longer than the back-off says.
    scheduleRetry();
    shell_.reconnectQuietly();
}

// Any message proves that the link is alive, so the watchdog is cleared for an unknown code too.
// Such a code is counted and logged, nothing more.
void ZelkConnectionListener::onReceivedMessage(std::int32_t code, const Payload&) {
    ++eventsSinceConnect_;
    shell_.clearWatchdog();
    if (SocketCodes::eventName(code).empty()) plat::Logger::warning("realtime: unknown event " + std::to_string(code) + " ignored");
    // Events after which the server holds other chips for the player than
    // the stored user says: a tournament entry paid, a game's reward (and a
    // tournament's prize) settled.
    const bool chipsChanged = code == SocketCodes::RESULT::JOINED_TOURNAMENT || code == SocketCodes::GAME_LOGIC::GAME_COMPLETED;
    // Depends on the code alone: the user is refreshed even when the event's own handler later
    // drops the payload.
    if (chipsChanged && hooks_.refreshUser) hooks_.refreshUser();
}

void ZelkConnectionListener::onResponded(const Payload&) {
    shell_.clearWatchdog();
    // Measured from the last text message sent; a wait of exactly SLOW_RESPONSE_MS gives no
    // warning yet.
    if (shell_.nowMs() - shell_.lastSendMs() > SLOW_RESPONSE_MS) shell_.warning(SLOW_TEXT);
}

// --- seats ----------------------------------------------------------------------------

void ZelkConnectionListener::onUserJoinedRoom(const Payload& payload) {
    // The same event tells of the local player's own entry and of someone else's. The first
    // rebuilds the model and the screens, the second adds one user to the table that is shown.
    std::string why;
    auto player = parsePlayerRecord(field(payload, "newPlayer"), why);
    if (!player) return dropped("USER_JOINED_ROOM", why);
    const std::string me = shell_.myUserId();
    // An empty id means that no user is stored, and it must not match a record whose id is empty
    // as well.
    if (!me.empty() && player->_id == me) {
        auto room = parseRoomRecord(field(payload, "roomInfo"), why);
        if (!room) return dropped("USER_JOINED_ROOM", why);
        // From here on the old table is given up, which is why the room record is parsed
        // beforehand: a bad one leaves everything as it was.
        shell_.hideIndicator();
        preparedRoom_.reset();
        // The model is reset and filled before the fresh screen is shown, so that the screen finds
        // the new room and not the one just left.
        GameCoordinator::reset(true);
        model().initGame(*room, *player, room->isTournament);
        shell_.popToRoot();
        shell_.showFreshTable(IRealtimeShell::Entry::SlideUp);
        shell_.removeAllPopUps();
        return;
    }
    // Without a table on show the newcomer is added to neither the model nor a screen.
    ITableView* table = shell_.table();
    if (!table) return;
    model().users.push_back(*player);
    table->setNewPlayer(*player);
}

void ZelkConnectionListener::onUserLeftRoom(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    auto seat = seatField(payload, "leftSlot");
    if (!seat) return dropped("USER_LEFT_ROOM", "no seat in " + payload.dump());
    // The screen is told while the model still lists the user; only then is the seat emptied
    // there.
    table->deleteLeftPlayer(*seat);
    model().removeUserInSeat(*seat);
}

// --- game flow ----------------------------------------------------------------------------

// The table's state decides which flow events fit: the count-down and the
// start only before the hand is played, the next round only after a result,
// a result only while the hand is played. One that does not fit is logged
// and changes nothing.
bool ZelkConnectionListener::handInPlay() const { return model().gameStarted && !model().handFinished; }

void ZelkConnectionListener::onGamePrepared(const Payload&) {
    // Once the hand has started, a late count-down event must not put the table back into its
    // preparation.
    if (model().gameStarted) return dropped("GAME_PREPARED", "the hand was dealt already");
    if (ITableView* table = shell_.table()) table->prepareGame();
}

// Everything is read into locals first and handed to the model in one call at the end, so a deal
// dropped halfway changes nothing.
void ZelkConnectionListener::onSentInitialHand(const Payload& payload) {
    std::string why;
    auto hand = parseTileIds(field(payload, "hand"), why);
    if (!hand) return dropped("SENT_INITIAL_HAND", why);
    auto selection = parseOkeySelection(field(payload, "selection"), why);
    if (!selection) return dropped("SENT_INITIAL_HAND", why);
    // A threshold the deal leaves out stays as it was; one that is no count drops the deal.
    GameCoordinator& gc = model();
    // Starts from the current values, so each threshold can be replaced on its own: a deal that
    // sends only openingThreshold 101 gives 101 and the old double threshold.
    std::uint32_t thresholds[2] = {gc.openingThreshold, gc.openingDoubleThreshold};
    const char* names[2] = {"openingThreshold", "openingDoubleThreshold"};
    for (int i = 0; i < 2; ++i) {
        if (!payload.contains(names[i])) continue;
        auto v = integer(payload, names[i]);
        // The upper bound guards the cast: 4294967296 would become 0 in 32 bits.
        if (!v || *v < 0 || *v > UINT32_MAX) return dropped("SENT_INITIAL_HAND", std::string(names[i]) + " is no count");
        thresholds[i] = static_cast<std::uint32_t>(*v);
    }
    std::vector<TileId> ids(hand->begin(), hand->end());
    // The deal shows that the ready message is no longer awaited, so a later reconnect must not
    // repeat it.
    preparedRoom_.reset();
    // The model refuses a hand the rules refuse (too many tiles, an id twice).
    gc.initMyHand(ids, *selection, thresholds[0], thresholds[1]);
}

void ZelkConnectionListener::onGameStarted(const Payload&) {
    if (model().gameStarted) return dropped("GAME_STARTED", "the hand was started already");
    preparedRoom_.reset();
    // The model's part above is done with or without a screen; only the start itself needs one.
    if (ITableView* table = shell_.table()) table->startGame();
}

void ZelkConnectionListener::onStartTurn(const Payload& payload) {
    auto seat = seatField(payload, "turnSlot");
    if (!seat) return dropped("START_TURN", "no seat in " + payload.dump());
    // Set before the screen runs the turn start, and also when no table is shown, so the model
    // knows whose turn it is either way.
    model().turnSlot = *seat;
    if (ITableView* table = shell_.table()) table->startTurn(payload);
}

void ZelkConnectionListener::onGameStopped(const Payload&) {
    if (ITableView* table = shell_.table()) table->pauseGame();
}

// The payload also carries the turn, so it goes through onStartTurn after the screen has resumed.
// If the seat is missing, the table stays resumed and only the turn is dropped.
void ZelkConnectionListener::onGameResumed(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    table->resumeGame();
    onStartTurn(payload);
}

void ZelkConnectionListener::onRoundCompleted(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    const Json& result = field(payload, "result");
    std::string why;
    if (!readableResult(result, why)) return dropped("ROUND_COMPLETED", why);
    if (!handInPlay()) return dropped("ROUND_COMPLETED", "no hand is being played");
    // Set before the result is shown: handInPlay() is false from now on, so a second result for
    // this hand is refused and the next round is let in.
    model().handFinished = true;
    table->finishRound(result);
}

// Same checks as for a round, but it ends in the screen's final result. The chips are not handled
// here; onReceivedMessage asks for them on this event's code.
void ZelkConnectionListener::onGameCompleted(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    const Json& result = field(payload, "result");
    std::string why;
    if (!readableResult(result, why)) return dropped("GAME_COMPLETED", why);
    if (!handInPlay()) return dropped("GAME_COMPLETED", "no hand is being played");
    model().handFinished = true;
    table->finishGame(result);
}

void ZelkConnectionListener::onRoundPrepared(const Payload& payload) {
    // Noted before the model is rebuilt; it decides at the end whether a screen is opened.
    const bool shown = shell_.table() != nullptr;
    std::string why;
    auto room = parseRoomRecord(field(payload, "roomInfo"), why);
    if (!room) return dropped("NEXT_ROUND_PREPARED", why);
    // Taken by value, because the model is reset before initGame needs the player's record again.
    const auto me = model().myInfo;
    if (!me) return dropped("NEXT_ROUND_PREPARED", "no table was joined");
    if (handInPlay()) return dropped("NEXT_ROUND_PREPARED", "the hand is being played");
    // A flag that is missing or not a boolean counts as no tournament.
    const Json& flag = field(payload, "isTournament");
    preparedRoom_.reset();
    GameCoordinator::reset(true);
    model().initGame(*room, *me, flag.is_boolean() && flag.get<bool>());
    // The model is ready for the round even without a table on show, but the player is not pulled
    // away from another screen.
    if (!shown) return;
    shell_.popToRoot();
    shell_.showFreshTable(IRealtimeShell::Entry::Instant);
}

void ZelkConnectionListener::onStateUpdated(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    if (!payload.is_object()) return dropped("CURRENT_STATE_UPDATED", "not an object");
    const Json& noRoom = field(payload, "noRoom");
    // The server no longer has the room, so there is no state to apply: the player gets a message
    // and goes back to the root screen.
    if (noRoom.is_boolean() && noRoom.get<bool>()) {
        shell_.error(NO_ROOM_TEXT);
        shell_.popToRoot();
        return;
    }
    table->updateState(payload);
}

void ZelkConnectionListener::onUserHandFinished(const Payload& payload) {
    if (ITableView* table = shell_.table()) table->showFinishedUser(payload);
}

void ZelkConnectionListener::onTurnTimeout(const Payload&) {}

// --- moves ------------------------------------------------------------------------------------

void ZelkConnectionListener::onMoveCompleted(const Payload& payload) {
    ITableView* table = shell_.table();
    if (!table) return;
    std::string why;
    // SEAT_COUNT stands for no local seat. No valid turnSlot equals it, so each take is then read
    // by its record like another seat's.
    auto move = parseMoveResult(payload, mySeat().value_or(SEAT_COUNT), why);
    if (!move) return dropped("MOVE_COMPLETED", why);
    moveOnTable(*table, *move);
}

// Expects a result from parseMoveResult: that guarantees givenBlock for type 1 and takenBlock for
// type 5, which are dereferenced here without a test. A local move mostly settles what the rack
// has already done, while another seat's move is built from the data sent.
void ZelkConnectionListener::moveOnTable(ITableView& table, const MoveResult& move) {
    GameCoordinator& gc = model();
    const auto seat = mySeat();
    const bool local = seat && move.turnSlot == *seat;
    switch (move.moveType) {
    case 2:
        if (local) {
            // A take from the left is on the rack already.
            if (move.random) table.revealDrawnTile(move.takenRaw);
        } else if (move.takenBlock) {
            // Looks for the widget that already stands for the taken tile. Entries can be empty,
            // hence the test of the pointer; if none matches, no flight is noted and the take has
            // no further effect here.
            for (const auto& ref : GameCoordinator::allBlocks) {
                if (Block* b = ref.get(); b && b->rawIndex == move.takenBlock->rawIndex) {
                    table.noteTakenDiscard(*b);
                    break;
                }
            }
        }
        break;
    case 1:
        if (local) {
            // A discard dropped on the place has left the hand already.
            for (const auto& ref : gc.myHand) {
                if (Block* b = ref.get(); b && b->rawIndex == move.givenBlock->rawIndex) {
                    // The tile goes to the discards while the hand still holds it. The removal
                    // then changes the list being walked, so the loop has to end right after it.
                    table.addBlockToGivens(*b);
                    gc.removeFromMyHand(*b);
                    break;
                }
            }
        } else {
            // Another seat's discard has no widget to look up here, so one is made from the record
            // and its ownership passes to the table.
            table.setGivenBlock(widgetOf(*move.givenBlock), move.turnSlot);
        }
        break;
    case 5:
        // The local player's own give-back needs nothing more from this handler.
        if (!local) table.setGivenBack(widgetOf(*move.takenBlock), move.turnSlot);
        break;
    case 3: {
        // Own openings are noted in the model, others on the opponent's seat. After that the rows
        // are laid out the same way for both.
        if (local) gc.noteOwnOpening(move.isRedo);
        else table.setBlockStateToOpponent(move.openedHands, move.turnSlot);
        const bool set = move.openType == "set";
        if (set) table.setOpenedSerialHand(move.openedHands);
        else table.setOpenedDoubleHand(move.openedHands);
        // A redo is applied without a toast. Otherwise laying off comes first, then a set needs
        // handScore and pairs need openedHandsNum: a set with handScore 105 is announced with 105,
        // and one without a score is not announced.
        if (!move.isRedo) {
            const std::string& who = move.playerName;
            if (move.isHarvested) {
                shell_.info(who + " adlı oyuncu taş işledi.");
            } else if (set && move.handScore) {
                shell_.info(who + " adlı oyuncu " + std::to_string(*move.handScore) + " puanlık seri açtı.");
            } else if (!set && move.openedHandsNum) {
                shell_.info(who + " adlı oyuncu " + std::to_string(*move.openedHandsNum) + " tane çift açtı.");
            }
        }
        // A total that is absent or zero leaves the score shown at the seat as it is.
        if (move.totalOpenedHandScore && *move.totalOpenedHandScore != 0)
            table.setPlayerOpeningScore(*move.totalOpenedHandScore, move.turnSlot);
        break;
    }
    case 4:
        // Clears the list for the local player's move only; the same move by another seat changes
        // nothing here.
        if (local) gc.harvestedArray.clear();
        break;
    default: break;
    }
}

// One event carries several kinds of update, told apart by type. The model is updated with or
// without a screen, and a type not listed here is passed over without a log line.
void ZelkConnectionListener::onUpdatedGameInfo(const Payload& payload) {
    const auto type = text(payload, "type");
    if (!type) return dropped("UPDATED_GAME_INFO", "no type");
    GameCoordinator& gc = model();
    ITableView* table = shell_.table();
    if (*type == "openingThreshold" || *type == "openingDoubleThreshold") {
        auto value = integer(payload, "value");
        if (!value || *value < 0 || *value > UINT32_MAX) return dropped("UPDATED_GAME_INFO", "threshold is no number");
        (*type == "openingThreshold" ? gc.openingThreshold : gc.openingDoubleThreshold) = static_cast<std::uint32_t>(*value);
        // Only one of the two has changed, but the label's text is made from both, so the other is
        // sent along from the model.
        if (table) table->showThresholds(gc.openingThreshold, gc.openingDoubleThreshold);
    } else if (*type == "harvestArray") {
        HarvestMapParse parsed = parseHarvestMap(field(payload, "value"));
        // Errors are logged one by one and do not by themselves refuse the map; only a result
        // marked as not valid does.
        for (const auto& e : parsed.errors) plat::Logger::warning("realtime: lay-off map: " + e);
        if (!parsed.valid) return dropped("UPDATED_GAME_INFO", "lay-off map is no map");
        gc.setHarvestObject(std::move(parsed.map));
    } else if (*type == "availableBlockNum") {
        auto value = integer(payload, "value");
        if (!value || *value < 0 || *value > UINT32_MAX) return dropped("UPDATED_GAME_INFO", "pile count is no number");
        // Kept before the overwrite, to see whether the pile shrank. On another seat's turn a
        // change from 21 to 20 is animated; the same change on the player's own turn, or a count
        // that stays equal or grows, is not.
        const std::uint32_t noted = gc.availableBlockNum;
        gc.availableBlockNum = static_cast<std::uint32_t>(*value);
        if (table) table->updateAvailableBlockNum(gc.turnSlot, !gc.isItMyTurn() && noted > gc.availableBlockNum);
    }
}

// --- refusals and penalties ----------------------------------------------------------------------

void ZelkConnectionListener::onPenalty(const Payload& payload) {
    // The type decides which message is shown, so it is required; a missing name only leaves the
    // front of the sentence empty. A type without a case shows nothing.
    const auto type = integer(payload, "type");
    const std::string name = text(payload, "playerName").value_or("");
    if (!type) return dropped("PENALTY", "no type");
    switch (*type) {
    case PENALTIES::HANDLED_BLOCK_GIVEN: shell_.error(name + " işler taş attığı için 101 ceza puanı aldı!", 3000); break;
    case PENALTIES::TAKEN_OPENED_HAND_BACK:
        shell_.error(name + " açtığı eli geri topladığı için 101 ceza puanı aldı!", 3000);
        break;
    case PENALTIES::TAKEN_HARVESTED_BLOCK_BACK:
        shell_.error(name + "  işlediği taşları geri topladığı için 101 ceza puanı aldı", 3000);
        break;
    default: break;
    }
}

void ZelkConnectionListener::onInvalidMove(const Payload& payload) {
    // The reason picks the message; one without a case is ignored.
    const auto reason = integer(payload, "reason");
    if (!reason) return dropped("INVALID_MOVE", "no reason");
    switch (*reason) {
    case REASON::MUST_HAVE_LEAST_A_BLOCK:
        // The opening was refused, so what the model holds of it is cleared along with the
        // message.
        model().openedSetArray.clear();
        shell_.error("Taşları açtığında, elinde en az bir taş kalmalı!");
        break;
    case REASON::NO_VALID_PAIR: {
        // Anything other than "set" or "double", including a missing field, compares unequal to
        // both and shows no message.
        const auto data = payload.is_object() ? payload.value("data", Json()) : Json();
        if (data == "set") shell_.error("Mevcut per yok");
        else if (data == "double") shell_.error("Mevcut çift yok");
        break;
    }
    case REASON::ALREADY_OPENED_DOUBLE: shell_.error("Çifte gittiğiniz için seri açamazsınız!"); break;
    case REASON::NO_OPENED_DOUBLE: shell_.error("Çifte giden olmadığı için çift açamazsınız!"); break;
    default: break;
    }
}

// --- chat, gifts and achievements ------------------------------------------------------------------

void ZelkConnectionListener::onMessageReceived(const Payload& payload) {
    const auto seat = seatField(payload, "slot");
    const auto message = text(payload, "message");
    // Seat and text are required; name and photo fall back to empty strings below.
    if (!seat || !message) return dropped("RECEIVED_MESSAGE", "no seat or message");
    ChatLine line;
    line.name = text(payload, "name").value_or("");
    line.avatar = text(payload, "photo").value_or("");
    line.message = *message;
    // A seat the seat table has no entry for (it emptied, or the line came
    // before the seats were placed) takes its seat's own colour.
    if (const auto& entry = SeatTable::players[*seat]) line.index = entry->index;
    else line.index = seatColourIndex(*seat, mySeat().value_or(0));
    // The line is kept in the model even when no table is shown. The balloon is extra, for a table
    // whose chat is closed.
    model().addMessage(line);
    ITableView* table = shell_.table();
    if (table && !table->isChatShown()) table->showBalloon(*message, *seat);
}

void ZelkConnectionListener::onPrivateMessageReceived(const Payload&) {}

void ZelkConnectionListener::onSentGift(const Payload& payload) {
    if (ITableView* table = shell_.table()) table->sendGiftToSlot(payload);
}

void ZelkConnectionListener::onAchievementGained(const Payload& payload) {
    const Json& list = field(payload, "achievements");
    // A payload without a list is passed over without a log line, unlike a record without an icon.
    if (!list.is_array()) return;
    for (const Json& record : list) {
        auto icon = text(record, "icon");
        if (!icon) {
            plat::Logger::warning("realtime: an achievement without an icon is not shown");
            // Skips this record only; the rest of the list is still shown.
            continue;
        }
        // A missing description is passed on as empty text and does not hold the achievement back.
        if (hooks_.showAchievement) hooks_.showAchievement(*icon, text(record, "desc").value_or(""));
    }
}

void ZelkConnectionListener::onUserJoinedTournament(const Payload&) {}
void ZelkConnectionListener::onUserLeftTournament(const Payload&) {}

// --- bot work --------------------------------------------------------------------------------------------

void ZelkConnectionListener::onBotWork(const Payload& payload) {
    std::string why;
    // A lay-off request brings the bot's own map; the player's map, which
    // marks the player's tiles, stays as it is.
    const HarvestMap* map = &model().harvestObject;
    // Declared outside the block below because map may point into it until the reply has been
    // made.
    HarvestMapParse botMap;
    // A field that is missing or null keeps the model's own map in use.
    if (const Json& sent = field(payload, "harvestObject"); !sent.is_null()) {
        botMap = parseHarvestMap(sent);
        for (const auto& e : botMap.errors) plat::Logger::warning("realtime: bot's lay-off map: " + e);
        if (!botMap.valid) return dropped("BOT_WORK", "the bot's lay-off map is no map");
        map = &botMap.map;
    }
    // Returns nothing when no answer can be made, with the reason in why for the log.
    auto reply = BotWork::reply(payload, map, why);
    if (!reply) return dropped("BOT_WORK", why);
    shell_.send(RQ::BOT_WORK_DONE, *reply);
}

}  // namespace okey
