/*
 * Builds the rack's cells, moves tiles between them and limbo, and reports the score of what lies
 * there. A tile coming onto the rack is entered in blocks and flown from limbo to a cell by
 * BlockTweenHelper; its arrival in the cell starts a timer that ends in calculateBoard. The list
 * in blocks refers to tiles weakly, yet it decides their fate: a deferred sweep disposes the limbo
 * tiles that no undisposed board lists. Code that takes a tile off the list must therefore ask for
 * a sweep, or the tile waits in limbo until somebody else asks.
 */
#include "rack/OkeyBoard.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/Slot.h"
#include "rules/BlockHelper.h"
#include "rules/BoardScorer.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
// A tile that lies in no container of its own: unparented or waiting in limbo.
bool isLoose(const Block& block) {
    // Limbo counts as loose because removeAllSlots parks tiles there; addBlocks gives a new cell
    // to loose tiles only and leaves those in another container where they are.
    return !block.parent() || Slot::inLimbo(block);
}
}  // namespace

// The counts are even because the cells are split into two equal rows. A 4:3 screen (1.33) gets 36
// cells, 18 a row; 16:9 (1.78) gets 32, 16 a row; a ratio of 2.1 gets 36 again.
unsigned OkeyBoard::slotCountFor(double screenRatio) {
    if (screenRatio < 1.4) return 36;
    if (screenRatio < 1.9) return 32;
    return 36;
}

namespace {
// One pending sweep per runtime.
struct LimboSweep {
    // The runtime passes itself when it creates the service; the sweep needs nothing from it.
    explicit LimboSweep(plat::Runtime&) {}
    bool queued = false;
};
}  // namespace

// Registration lasts from construction to destruction, so sweepLimbo can ask each existing board
// whether it still lists a tile. A board that is disposed but not yet destroyed is told apart by
// disposed_.
OkeyBoard::OkeyBoard() { liveBoards_.push_back(this); }

OkeyBoard::~OkeyBoard() {
    disposed_ = true;
    scans_.clear();
    std::erase(liveBoards_, this);
}

// Compares widgets, not ids: a second widget with the same id is not listed. References to dead
// tiles yield null and match nothing.
bool OkeyBoard::lists(const Block& block) const {
    return std::any_of(blocks.begin(), blocks.end(), [&](const auto& r) { return r.get() == &block; });
}

// Deferring lets the caller finish moving tiles and updating blocks before anything is judged
// loose. Without a current runtime the request is dropped.
void OkeyBoard::releaseLooseTiles() {
    if (!plat::Runtime::hasCurrent()) return;
    auto& runtime = plat::Runtime::current();
    auto& sweep = runtime.service<LimboSweep>();
    if (sweep.queued) return;
    sweep.queued = true;
    runtime.defer([&sweep] {
        // Cleared before the sweep, so that a request made while tiles are being disposed queues
        // another sweep instead of being lost.
        sweep.queued = false;
        sweepLimbo();
    });
}

void OkeyBoard::sweepLimbo() {
    // The candidates are collected first because dispose takes a tile out of limbo, which would
    // change the child list during the walk.
    std::vector<Block*> loose;
    for (const auto& child : Slot::limbo().children())
        if (auto* b = dynamic_cast<Block*>(child.get())) loose.push_back(b);
    for (Block* b : loose) {
        if (b == Slot::DRAGGED_BLOCK.get() || b->tweenSlot) continue;
        const bool kept = std::any_of(liveBoards_.begin(), liveBoards_.end(),
                                      [b](const OkeyBoard* board) { return !board->disposed_ && board->lists(*b); });
        if (!kept) b->dispose();
    }
}

// Counts every tile in limbo, including those a sweep would keep because they are listed, dragged
// or in flight.
std::size_t OkeyBoard::looseTileCount() {
    std::size_t n = 0;
    for (const auto& child : Slot::limbo().children())
        if (dynamic_cast<Block*>(child.get())) ++n;
    return n;
}

void OkeyBoard::initialize() {
    LayoutGroupInject::initialize();
    auto group = std::make_unique<plat::ui::LayoutGroup>();
    // The group must exist before buildSlots fills it, and the cells before layoutCells divides
    // the width among them.
    blockGroup_ = addChild(std::move(group));
    buildSlots();
    connections_ += resized.add([this] { layoutCells(); });
    layoutCells();
}

void OkeyBoard::onDispose() {
    // Set before the sweep is requested: from here on this board's list no longer keeps its tiles
    // in limbo alive.
    disposed_ = true;
    releaseLooseTiles();
    scans_.clear();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

// Cell i in slots is the index used throughout the class. The signals of each cell are forwarded
// here, so a drop on any cell reaches the board's own droppedBlock, and each child added starts
// its own scan timer.
void OkeyBoard::buildSlots() {
    const unsigned count = slotCountFor(StaticPool::SCREEN_RATIO);
    BOARD_SLOT_NUM = count;
    const bool shift = coordinator ? coordinator->shiftSidesInOkeyBoard() : true;
    blockGroup_->removeChildren();
    slots.clear();
    for (unsigned i = 0; i < count; ++i) {
        auto cell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK, true, true, shift);
        Slot* raw = blockGroup_->addChild(std::move(cell));
        slots.push_back(raw);
        connections_ += raw->droppedBlock.add([this](Block& b, Slot& s) { droppedBlock.dispatch(b, s); });
        connections_ += raw->addedChild.add([this](plat::DisplayObject&) { scheduleScan(); });
    }
}

void OkeyBoard::layoutCells() {
    if (!blockGroup_ || slots.empty()) return;
    const float w = actualWidth();
    const float h = actualHeight();
    const bool wide = StaticPool::SCREEN_RATIO >= 1.9;
    const float groupW = wide ? w * WIDE_GROUP_SHARE : w;
    // On a wide board 1000 across with 36 cells, perRow is 18, the group 970 wide and each cell
    // about 53.9 by 75.4. The group then starts at x 15, and cell 20 stands in column 2 of the
    // lower row.
    const std::size_t perRow = slots.size() / 2;
    const float cellW = groupW / static_cast<float>(perRow);
    const float cellH = cellW * CELL_HEIGHT_FACTOR;
    blockGroup_->setSize(groupW, cellH * 2);
    // A board too low for two rows keeps the group at the top edge, since the offset is held at
    // zero or more.
    blockGroup_->setPosition((w - groupW) / 2, std::max(0.0f, (h - cellH * 2) / 2));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot* cell = slots[i];
        cell->setSize(cellW, cellH);
        cell->setPosition(static_cast<float>(i % perRow) * cellW, static_cast<float>(i / perRow) * cellH);
    }
    if (auto* skin = backgroundSkin()) {
        skin->setWidth(w);
        skin->setHeight(h);
    }
}

// The wait gives a burst of tiles time to land. Each timer calls back with a bare this, which is
// why scans_ is emptied both in onDispose and in the destructor.
void OkeyBoard::scheduleScan() {
    if (disposed_) return;
    // Fired timers are dropped here so the list does not grow with the game.
    std::erase_if(scans_, [](const plat::ScopedTimer& t) { return !t.active(); });
    auto& sched = plat::Runtime::current().scheduler();
    scans_.emplace_back(sched, sched.setTimeout(SCAN_DELAY_MS, [this] {
        if (!disposed_) calculateBoard();
    }));
}

Slot* OkeyBoard::slotAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return nullptr;
    return slots[static_cast<std::size_t>(index)];
}

int OkeyBoard::indexOf(const Slot* cell) const {
    if (!cell) return -1;
    auto it = std::find(slots.begin(), slots.end(), cell);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

// Searches in index order, so the upper row fills from its first cell before the lower row is
// used.
Slot* OkeyBoard::firstEmptySlot() const {
    for (Slot* s : slots)
        if (!s->hasBlock()) return s;
    return nullptr;
}

void OkeyBoard::addBlocks(std::vector<std::unique_ptr<Block>> hand) {
    std::vector<Block*> raw;
    raw.reserve(hand.size());
    for (auto& b : hand) {
        if (!b) continue;
        // Limbo takes ownership here, so the raw pointers passed on refer to tiles that have a
        // parent, as the other overload requires.
        raw.push_back(Slot::limbo().addChild(std::move(b)));
    }
    addBlocks(raw);
}

void OkeyBoard::addBlocks(const std::vector<Block*>& hand) {
    validate();
    // Must run before removeAllSlots, which empties the cells. Places are kept by id, so a new
    // widget for id 17 returns to cell 20 if the old one stood there. A tile in flight counts as
    // standing in its destination, and a cell of another container gives -1, which later means the
    // first empty cell.
    for (const auto& ref : blocks) {
        Block* b = ref.get();
        if (!b) continue;
        if (auto* cell = dynamic_cast<Slot*>(b->parent())) oldLocations[b->rawIndex] = indexOf(cell);
        else if (Slot* dest = b->tweenSlot.get()) oldLocations[b->rawIndex] = indexOf(dest);
    }

    std::vector<plat::DisplayRef<Block>> list;
    list.reserve(hand.size());
    for (Block* b : hand) {
        if (!b) continue;
        if (!b->parent() && b != Slot::DRAGGED_BLOCK.get()) {
            plat::Logger::warning("OkeyBoard: tile " + std::to_string(b->rawIndex) +
                                  " has no owner to take it from; hand it over instead");
            continue;
        }
        if (coordinator) {
            const auto& h = coordinator->harvestArray;
            b->setIsHarvest(std::find(h.begin(), h.end(), b->rawIndex) != h.end());
        }
        list.emplace_back(b);
    }
    // The sorted order decides who gets the first empty cells among tiles without a usable
    // remembered place.
    BlockHelper::sortByValue(list);

    removeAllSlots();
    Block* dragged = Slot::DRAGGED_BLOCK.get();
    for (auto& entry : list) {
        Block* b = entry.get();
        if (!b) continue;
        if (dragged && dragged != b && dragged->rawIndex == b->rawIndex) {
            // The player holds this tile: the hand keeps the dragged widget.
            // The fresh duplicate would only wait unseen and shadow the
            // dragged one in the registry.
            if (Slot::inLimbo(*b)) {
                b->dispose();
                IGameCoordinator::allBlocksDict[dragged->rawIndex] = plat::DisplayRef<Block>(dragged);
            }
            entry = plat::DisplayRef<Block>(dragged);
            continue;
        }
        // The dragged tile and tiles lying in some other container are not moved, but they stay in
        // the list and so belong to the hand.
        if (b == dragged || !isLoose(*b)) continue;
        Slot* cell = nullptr;
        auto it = oldLocations.find(b->rawIndex);
        if (it != oldLocations.end()) {
            Slot* remembered = slotAt(it->second);
            // A cell with a picked-up tile is passed over even when it holds no block, so the
            // place a drag started from is not given away by memory.
            if (remembered && !remembered->hasBlock() && !remembered->pickedUpBlock()) cell = remembered;
        }
        if (!cell) cell = firstEmptySlot();
        // The tile stays in the list without a cell, and that entry keeps the sweep from freeing
        // it in limbo.
        if (!cell) {
            plat::Logger::warning("OkeyBoard: no empty cell for tile " + std::to_string(b->rawIndex));
            continue;
        }
        if (!b->parent()) Slot::limbo().addChild(static_cast<plat::DisplayObject*>(b));
        BlockTweenHelper::getInstance().addWithTween(b, cell);
    }
    blocks = std::move(list);
    oldLocations.clear();
    // The tiles of the hand before lie in limbo now.
    releaseLooseTiles();
}

Slot* OkeyBoard::addBlock(std::unique_ptr<Block> block, int index, bool dropAllowed) {
    if (!block) return nullptr;
    Block* raw = Slot::limbo().addChild(std::move(block));
    return addBlock(*raw, index, dropAllowed);
}

Slot* OkeyBoard::addBlock(Block& block, int index, bool dropAllowed) {
    validate();
    // Arranging puts the listed tiles into new cells: listed once, not again.
    if (!lists(block)) blocks.emplace_back(&block);
    Slot* cell = nullptr;
    if (index >= 0) {
        // A requested cell that already has this very tile on top is accepted; one with a
        // different tile on top is treated as taken.
        cell = slotAt(index);
        if (!cell) plat::Logger::warning("OkeyBoard: cell " + std::to_string(index) + " is not on the rack");
        else if (cell->hasBlock() && cell->topBlock() != &block) cell = nullptr;
    }
    // An arrangement longer than a row, or a taken cell, still keeps the tile
    // on the rack rather than losing it.
    if (!cell) cell = firstEmptySlot();
    if (!cell) {
        plat::Logger::warning("OkeyBoard: no empty cell for tile " + std::to_string(block.rawIndex));
        return nullptr;
    }
    // Applies to the cell finally chosen, which may differ from the one at index.
    cell->enableDrop = dropAllowed;
    if (!block.parent()) Slot::limbo().addChild(static_cast<plat::DisplayObject*>(&block));
    BlockTweenHelper::getInstance().addWithTween(&block, cell);
    return cell;
}

// Being still listed, the tile survives a sweep until its entry is erased too.
// LayOffPlacement::harvest does both for a given tile and then asks for the sweep.
Block* OkeyBoard::removeBlock(int index) {
    Slot* cell = slotAt(index);
    if (!cell) return nullptr;
    Block* b = cell->topBlock();
    if (!b) return nullptr;
    Slot::limbo().addChild(static_cast<plat::DisplayObject*>(b));
    return b;
}

// Asks for no sweep itself: addBlocks calls it halfway through a rebuild, when blocks still holds
// the former hand.
void OkeyBoard::removeAllSlots() {
    for (Slot* cell : slots) {
        for (Block* b : cell->blocks()) Slot::limbo().addChild(static_cast<plat::DisplayObject*>(b));
        cell->resetDisplayObjects();
    }
}

// Matches by id, unlike addBlock, which matches the widget. A new widget thus takes over the entry
// of the old one; neither is moved, and the old one is no longer protected from a sweep by this
// list.
void OkeyBoard::addToBlockArray(Block& block) {
    for (auto& ref : blocks) {
        Block* b = ref.get();
        if (b && b->rawIndex == block.rawIndex) {
            ref = plat::DisplayRef<Block>(&block);
            return;
        }
    }
    blocks.emplace_back(&block);
}

// Holds until a cell is filled through addBlock, which overwrites enableDrop with its dropAllowed
// argument.
void OkeyBoard::enableSlotsDrop() {
    for (Slot* s : slots) s->enableDrop = true;
}
void OkeyBoard::disableSlotsDrop() {
    for (Slot* s : slots) s->enableDrop = false;
}
void OkeyBoard::enableSlotsDrag() {
    for (Slot* s : slots) s->enableTarget = true;
}
void OkeyBoard::disableSlotsDrag() {
    for (Slot* s : slots) s->enableTarget = false;
}
void OkeyBoard::setEnableDropSlot(int index, bool enabled) {
    if (Slot* s = slotAt(index)) s->enableDrop = enabled;
}
void OkeyBoard::setEnableDragSlot(int index, bool enabled) {
    if (Slot* s = slotAt(index)) s->enableTarget = enabled;
}

void OkeyBoard::calculateBoard() {
    if (disposed_) return;
    validate();
    if (blockGroup_) blockGroup_->validate();
    // Both arrays are indexed by cell and keep a gap for each empty one, so a position returned by
    // the scorer leads straight back to its widget.
    std::vector<std::optional<Tile>> cells(slots.size());
    std::vector<Block*> widgets(slots.size(), nullptr);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (Block* b = slots[i]->topBlock()) {
            widgets[i] = b;
            cells[i] = b->face();
        }
    }
    const bool opened = coordinator && coordinator->alreadyOpened;
    BoardScan scan = BoardScorer::scan(cells, opened);

    if (coordinator) {
        // Rebuilt on each scan, so a pair the player has broken up does not linger from the scan
        // before.
        coordinator->validDoubles.clear();
        for (const auto& p : scan.pairs) {
            if (p[0] < widgets.size() && p[1] < widgets.size() && widgets[p[0]] && widgets[p[1]])
                coordinator->validDoubles.emplace_back(widgets[p[0]], widgets[p[1]]);
        }
    }
    // Written onto the widgets before the signal fires, so listeners that read value or colorIndex
    // see the face the scan gave the wild tile.
    for (const WildFace& f : scan.wildFaces) {
        if (f.position >= widgets.size() || !widgets[f.position]) continue;
        widgets[f.position]->value = f.value;
        widgets[f.position]->colorIndex = f.colorIndex;
    }
    TileMelds melds;
    melds.reserve(scan.melds.size());
    for (const auto& m : scan.melds) {
        std::vector<Block*> row;
        for (std::size_t i : m)
            if (i < widgets.size() && widgets[i]) row.push_back(widgets[i]);
        // Added even if no widget was found, which keeps the rows in step with scan.melds.
        melds.push_back(std::move(row));
    }
    pointCalculated.dispatch(scan.score, melds, scan.meldIds);
}

}  // namespace okey
