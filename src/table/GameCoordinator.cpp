/*
 * Keeps the table model in step as hands are dealt and tiles come and go. The hand is held three
 * ways, as widget references, as ids and as a map from id to widget, and adding or removing a tile
 * has to update all three. Widgets made here are owned by owned_, while the lists merely refer to
 * them, until takeBlock() or takeHand() passes them on. Adding or removing a tile and writing new
 * lay-off ids end in checkHarvestBlocks(), which tells the listeners; initGame() and initMyHand()
 * do not re-mark.
 */
#include "table/GameCoordinator.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "rules/BlockHelper.h"
#include "table/IChatPanel.h"

namespace okey {

// Returns the slot by reference so that reset() can put a new instance into it. Plain new is used
// because make_shared cannot reach the private constructor.
std::shared_ptr<GameCoordinator>& GameCoordinator::current() {
    static std::shared_ptr<GameCoordinator> instance;
    if (!instance) instance.reset(new GameCoordinator());
    return instance;
}

GameCoordinator& GameCoordinator::getInstance() { return *current(); }

std::shared_ptr<GameCoordinator> GameCoordinator::shared() { return current(); }

void GameCoordinator::reset(bool keepPlayers) {
    auto& slot = current();
    std::vector<PlayerRecord> keptUsers;
    std::optional<PlayerRecord> keptMe;
    if (keepPlayers) {
        // Copied, not moved: a screen holding the old instance through shared() can still read its
        // players.
        keptUsers = slot->users;
        keptMe = slot->myInfo;
    }
    // Listeners are dropped explicitly because a shared hold may keep the old instance alive, and
    // its destructor would then not run yet.
    slot->dispose();
    slot.reset(new GameCoordinator());
    slot->users = std::move(keptUsers);
    slot->myInfo = std::move(keptMe);
}

GameCoordinator::~GameCoordinator() { harvestUpdated.removeAll(); }

void GameCoordinator::dispose() { harvestUpdated.removeAll(); }

void GameCoordinator::initGame(const RoomRecord& room, const PlayerRecord& me, bool tournament) {
    isTournament = tournament;
    turnSlot = NO_SEAT;
    gameStarted = false;
    handFinished = false;

    roomSettings = room.roomSettings;
    users = room.users;
    roomId = room.id;
    myInfo = me;
    // A missing or zero round leaves currentRound as it was: 3 stays 3.
    if (room.round && *room.round != 0) currentRound = *room.round;

    myHandDict.clear();
    myHandIndexes.clear();

    leftDrawnOpened = leftDrawn = blockDrawn = blockGiven = alreadyOpened = false;
    allSetScore = 0;

    harvestArray.clear();  // no re-marking here

    clearBlockRegistry();

    validDoubles.clear();
    harvestedArray.clear();
    openedSetArray.clear();
    openedDoubleArray.clear();
    myHarvestBlocks.clear();
    midOpenedSetArray.clear();
    midOpenedDoubleArray.clear();
}

bool GameCoordinator::initMyHand(std::span<const TileId> hand, const OkeySelection& selection,
                                 unsigned threshold, unsigned doubleThreshold) {
    std::vector<std::int64_t> ids(hand.begin(), hand.end());
    // Checked before the first assignment, so a refusal leaves the previous hand whole.
    if (auto why = BlockHelper::checkHand(ids); !why.empty()) {
        plat::Logger::warning("GameCoordinator: hand refused: " + why);
        return false;
    }

    indicator = selection.indicator;
    okey = selection.okey;
    openingThreshold = threshold;
    openingDoubleThreshold = doubleThreshold;

    // Widgets of an earlier hand that were never placed are replaced, not kept.
    std::erase_if(owned_, [this](const std::unique_ptr<Block>& b) {
        // This has to run before the lists are cleared, since the old widgets are looked up in
        // them. A widget already handed over is no longer in owned_ and is not destroyed here.
        if (b.get() == indicatorBlock.get()) return true;
        return std::any_of(myHand.begin(), myHand.end(), [&](const auto& r) { return r.refersTo(b.get()); });
    });

    auto ind = std::make_unique<Block>(selection.indicator.value, selection.indicator.colorIndex,
                                       INDICATOR_PLACEHOLDER_ID);
    indicatorBlock = ind.get();
    owned_.push_back(std::move(ind));

    myHand.clear();
    myHandIndexes.clear();
    myHandDict.clear();
    for (TileId id : hand) {
        auto widget = Block::byIndex(id, okey);
        if (!widget) continue;  // checked above; the factory logs it too
        // Taken before the move empties the unique_ptr. The hand lists refer to this widget while
        // owned_ keeps it alive.
        Block* b = widget.get();
        owned_.push_back(std::move(widget));
        myHand.emplace_back(b);
        myHandIndexes.push_back(id);
        myHandDict[id] = b;
        // leftDrawnIndex is -1 when no tile is taken, so the sign is tested before the cast to a
        // TileId.
        if (leftDrawnOpened && leftDrawnIndex >= 0 && static_cast<TileId>(leftDrawnIndex) == id)
            leftDrawnOpened = false;  // the tile taken from the left is back in the hand
    }
    return true;
}

void GameCoordinator::addToMyHand(Block& tile) {
    // The same tile twice would leave the lists out of step with the rack.
    const bool held = std::any_of(myHand.begin(), myHand.end(), [&](const auto& r) {
        const Block* b = r.get();
        // A reference whose widget is gone yields null and does not count as holding the tile.
        return b && (b == &tile || b->rawIndex == tile.rawIndex);
    });
    if (held) {
        plat::Logger::warning("GameCoordinator: tile " + std::to_string(tile.rawIndex) + " is already in the hand");
    } else {
        myHand.emplace_back(&tile);
        myHandIndexes.push_back(tile.rawIndex);
        myHandDict[tile.rawIndex] = &tile;
    }
    // Runs for a refused duplicate too, so listeners are told either way.
    checkHarvestBlocks();
}

void GameCoordinator::removeFromMyHand(Block& tile) {
    const TileId id = tile.rawIndex;
    // Matched by widget, not by id: a different widget with the same id stays in the hand. With
    // ids 7, 12 and 30, removing the widget held for 12 leaves 7 and 30 in both lists.
    auto held = std::find_if(myHand.begin(), myHand.end(), [&](const auto& r) { return r.get() == &tile; });
    // A tile the hand does not hold changes neither list.
    if (held != myHand.end()) {
        myHand.erase(held);
        if (auto it = std::find(myHandIndexes.begin(), myHandIndexes.end(), id); it != myHandIndexes.end())
            myHandIndexes.erase(it);
    }

    // The entry goes with its own widget only: another widget of this id
    // still held (or none) takes its place.
    auto entry = myHandDict.find(id);
    if (entry != myHandDict.end() && (entry->second.refersTo(&tile) || !entry->second)) {
        // The tile has left myHand by now, so a match is a different live widget with the same id.
        auto other = std::find_if(myHand.begin(), myHand.end(),
                                  [&](const auto& r) { return r && r->rawIndex == id; });
        if (other != myHand.end()) entry->second = *other;
        else myHandDict.erase(entry);
    }
    checkHarvestBlocks();
}

// False while myInfo is unset.
bool GameCoordinator::isItMyTurn() const { return myInfo && turnSlot == myInfo->slot; }

void GameCoordinator::addMessage(const ChatLine& line) {
    if (IChatPanel* panel = IChatPanel::instance()) panel->showMessage(line);
}

void GameCoordinator::setHarvestArray(std::vector<TileId> ids) {
    harvestArray = std::move(ids);
    checkHarvestBlocks();
}

void GameCoordinator::setHarvestObject(HarvestMap map) {
    // Stored before the ids are written, so a listener of harvestUpdated already reads the new
    // options.
    harvestObject = std::move(map);
    std::vector<TileId> ids;
    ids.reserve(harvestObject.size());
    for (const auto& [id, options] : harvestObject) ids.push_back(id);
    setHarvestArray(std::move(ids));
}

void GameCoordinator::removeUserInSeat(unsigned seat) {
    auto it = std::find_if(users.begin(), users.end(), [&](const PlayerRecord& p) { return p.slot == seat; });
    if (it != users.end()) users.erase(it);
}

void GameCoordinator::checkHarvestBlocks() {
    // The list is rebuilt whole each time. Listeners get a reference to the member itself, so one
    // that needs the list later must copy it. A listener that adds or removes a tile re-enters
    // this method.
    myHarvestBlocks = markHarvest(myHand);
    harvestUpdated.dispatch(myHarvestBlocks);
}

void GameCoordinator::resetAfterTurn() {
    // Only the moves being sent and the left tile are forgotten; alreadyOpened, blockDrawn,
    // blockGiven and leftDrawn keep their values.
    openedSetArray.clear();
    openedDoubleArray.clear();
    harvestedArray.clear();
    leftDrawnIndex = -1;
    leftDrawnOpened = false;
}

void GameCoordinator::noteOwnOpening(bool isRedo) {
    if (!isRedo) alreadyOpened = true;
}

std::vector<std::unique_ptr<Block>> GameCoordinator::takeHand() {
    std::vector<std::unique_ptr<Block>> out;
    // Tiles not owned here are skipped, so the result can be shorter than myHand: with 21 tiles of
    // which one was taken before, 20 come back. A second call in a row returns none.
    for (const auto& ref : myHand)
        if (auto b = takeBlock(ref.get())) out.push_back(std::move(b));
    return out;
}

std::unique_ptr<Block> GameCoordinator::takeBlock(const Block* block) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& b) { return b.get() == block; });
    if (it == owned_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the widget.
    auto out = std::move(*it);
    owned_.erase(it);
    return out;
}

bool GameCoordinator::holdsBlock(const Block* block) const {
    // Tells ownership, not membership: a tile handed to the rack gives false although myHand still
    // lists it.
    return std::any_of(owned_.begin(), owned_.end(), [&](const auto& b) { return b.get() == block; });
}

}  // namespace okey
