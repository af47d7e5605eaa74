/*
 * Holds the hand as a widget list, an id list and an id-to-widget map, and updates them as tiles
 * come and go, each change recomputing the lay-off marks and announcing them. A run calls initGame
 * before initMyHand, because the deal appends ids and map entries without clearing old ones. The
 * widgets made for the deal stay owned here until taken or released.
 */
#include "tutorial/TutorialGameCoordinator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Logger.h"

namespace okey {

TutorialGameCoordinator& TutorialGameCoordinator::getInstance() {
    if (!instance_) {
        static TutorialGameCoordinator theInstance;
    }
    return *instance_;
}

TutorialGameCoordinator::TutorialGameCoordinator() {
    if (instance_) throw std::logic_error("call getInstance method");
    instance_ = this;
}

TutorialGameCoordinator::~TutorialGameCoordinator() {
    harvestUpdated.removeAll();
    messageReceived.removeAll();
    if (instance_ == this) instance_ = nullptr;
}

void TutorialGameCoordinator::initGame(const RoomRecord& room, const PlayerRecord& me) {
    gameStarted = false;
    roomSettings = room.roomSettings;
    users = room.users;
    roomId = room.id;
    roomCapacity = room.capacity.value_or(0);
    myInfo = me;
    // A missing or zero round keeps the old value, which is 1 on a fresh object.
    if (room.round && *room.round != 0) currentRound = *room.round;

    myHandDict.clear();
    myHandIndexes.clear();

    setOpened = doubleOpened = leftDrawnOpened = leftDrawn = blockDrawn = blockGiven = alreadyOpened = false;
    // Going through setHarvestArray would mark myHand, which still holds any earlier run's tiles,
    // and notify listeners.
    harvestArray.clear();  // no re-marking here
    allSetScore = 0;

    actions.clear();
    validDoubles.clear();
    harvestedArray.clear();
    openedSetArray.clear();
    openedDoubleArray.clear();
    myHarvestBlocks.clear();
    midOpenedSetArray.clear();
    midOpenedDoubleArray.clear();
}

void TutorialGameCoordinator::initMyHand(std::span<const TileId> hand, const OkeySelection& selection,
                                         unsigned threshold) {
    indicator = selection.indicator;
    okey = selection.okey;
    openingThreshold = threshold;

    // Widgets of an earlier run that the table never took are replaced.
    owned_.clear();
    auto ind = std::make_unique<Block>(selection.indicator.value, selection.indicator.colorIndex,
                                       INDICATOR_PLACEHOLDER_ID);
    indicatorBlock = ind.get();
    owned_.push_back(std::move(ind));

    myHand.clear();
    for (TileId id : hand) {
        auto widget = Block::byIndex(id, okey);
        // A skipped id shortens the hand: 22 ids with one unusable give 21 tiles, so the turn
        // would start with a draw still due.
        if (!widget) continue;  // no tile: logged by the factory
        Block* b = widget.get();
        owned_.push_back(std::move(widget));
        myHand.emplace_back(b);
        myHandIndexes.push_back(id);
        myHandDict[id] = b;
    }
}

void TutorialGameCoordinator::addToMyHand(Block& tile) {
    myHand.emplace_back(&tile);
    myHandIndexes.push_back(tile.rawIndex);
    myHandDict[tile.rawIndex] = &tile;
    checkHarvestBlocks();
}

void TutorialGameCoordinator::removeFromMyHand(Block& tile) {
    const TileId id = tile.rawIndex;
    auto held = std::find_if(myHand.begin(), myHand.end(), [&](const auto& r) { return r.get() == &tile; });
    if (held != myHand.end()) myHand.erase(held);
    if (auto it = std::find(myHandIndexes.begin(), myHandIndexes.end(), id); it != myHandIndexes.end())
        myHandIndexes.erase(it);
    myHandDict[id] = plat::DisplayRef<Block>();
    checkHarvestBlocks();
}

void TutorialGameCoordinator::setHarvestArray(std::vector<TileId> ids) {
    harvestArray = std::move(ids);
    checkHarvestBlocks();
}

void TutorialGameCoordinator::checkHarvestBlocks() {
    // Stored before the dispatch because the table's listener ignores the argument and reads
    // myHarvestBlocks itself.
    myHarvestBlocks = markHarvest(myHand);
    harvestUpdated.dispatch(myHarvestBlocks);
}

// Actions left on the stack would let the next turn's undo reach back into this one.
void TutorialGameCoordinator::resetAfterTurn() {
    setOpened = false;
    doubleOpened = false;
    openedSetArray.clear();
    openedDoubleArray.clear();
    harvestedArray.clear();
    actions.clear();
}

std::unique_ptr<Block> TutorialGameCoordinator::takeIndicatorBlock() {
    auto it = std::find_if(owned_.begin(), owned_.end(), [this](const auto& b) { return indicatorBlock.refersTo(b.get()); });
    if (it == owned_.end()) return nullptr;
    // The widget is moved out before the erase, which would otherwise destroy it; a second call
    // finds no match and returns nullptr.
    auto out = std::move(*it);
    owned_.erase(it);
    return out;
}

// Tiles passed to addToMyHand are not in owned_, so they are not freed here; the id list and the
// map keep their entries until initGame.
void TutorialGameCoordinator::releaseWidgets() {
    owned_.clear();
    myHand.clear();
}

}  // namespace okey
