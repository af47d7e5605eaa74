#pragma once
// The player's rack: two rows of cells holding the player's tiles. It keeps
// the player's own arrangement across rebuilds of the hand (each tile goes
// back to the cell its id stood in) and scores itself 300 ms after every tile
// that lands in one of its cells.

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "rules/Arrangement.h"
#include "rules/TileId.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class Block;
class IGameCoordinator;
class Slot;

class OkeyBoard : public LayoutGroupInject {
public:
    static constexpr int SCAN_DELAY_MS = 300;
    static constexpr float CELL_HEIGHT_FACTOR = 1.4f;
    static constexpr float WIDE_GROUP_SHARE = 0.97f;

    // Cell count shared by every rack; set when a rack builds its cells.
    static inline unsigned BOARD_SLOT_NUM = 30;
    // The cell count for a screen of this aspect ratio.
    static unsigned slotCountFor(double screenRatio);

    OkeyBoard();
    ~OkeyBoard() override;

    // Set by the owning screen before the rack initialises; not owned.
    IGameCoordinator* coordinator = nullptr;

    plat::ui::LayoutGroup* blockGroup() const { return blockGroup_; }
    // The cells by index: the first half the upper row, the rest the lower.
    std::vector<Slot*> slots;
    // The tiles the rack holds; weak, the cells and the screen own them.
    std::vector<plat::DisplayRef<Block>> blocks;
    // Cells remembered by addBlocks for each id, emptied after each placement.
    std::map<TileId, int> oldLocations;

    plat::Signal<Block&, Slot&> droppedBlock;
    using TileMelds = std::vector<std::vector<Block*>>;
    plat::Signal<unsigned, const TileMelds&, const MeldList&> pointCalculated;

    // Replaces the rack's tiles by the hand, each back in its former cell when
    // that cell is free. The tiles live somewhere already (limbo included); a
    // tile nobody owns cannot be moved in and is left out (logged): hand new
    // widgets over with the overload below. The tiles the rack held before
    // and no longer lists are freed once nothing else keeps them.
    void addBlocks(const std::vector<Block*>& hand);
    // Same for new widgets: they wait in limbo until placed.
    void addBlocks(std::vector<std::unique_ptr<Block>> hand);

    // Frees the tiles waiting in limbo that nothing keeps: not listed by a
    // live rack, not dragged, not flying to a cell. Runs after the current callback,
    // once however often it is asked for in it.
    static void releaseLooseTiles();
    // The tiles waiting in limbo now.
    static std::size_t looseTileCount();

    // Lists the tile and puts it into the cell (-1: the first empty cell; an
    // index out of range or a taken cell also gives the first empty cell).
    // The cell then accepts drops as told. Returns the cell, or nullptr when
    // the rack is full (the tile stays listed, unshown).
    Slot* addBlock(Block& block, int index = -1, bool dropAllowed = true);
    Slot* addBlock(std::unique_ptr<Block> block, int index = -1, bool dropAllowed = true);

    // Takes the tile out of the cell (into limbo; it stays listed) and
    // returns it; nullptr for an empty cell or an index out of range.
    Block* removeBlock(int index);
    // Detaches every tile from its cell (into limbo, nothing freed).
    void removeAllSlots();
    // Replaces the listed tile of the same id, or appends the tile.
    void addToBlockArray(Block& block);

    void enableSlotsDrop();
    void disableSlotsDrop();
    void enableSlotsDrag();
    void disableSlotsDrag();
    void setEnableDropSlot(int index, bool enabled);
    void setEnableDragSlot(int index, bool enabled);

    // One scan of both rows; fires pointCalculated.
    void calculateBoard();

    // The index of a cell among the rack's, or -1.
    int indexOf(const Slot* cell) const;
    Slot* firstEmptySlot() const;

protected:
    void initialize() override;
    void onDispose() override;

private:
    void buildSlots();
    void layoutCells();
    void scheduleScan();
    Slot* slotAt(int index) const;

    static void sweepLimbo();
    bool lists(const Block& block) const;

    static inline std::vector<OkeyBoard*> liveBoards_;
    plat::ui::LayoutGroup* blockGroup_ = nullptr;
    bool disposed_ = false;
    // One pending scan per tile added; none merged.
    std::vector<plat::ScopedTimer> scans_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
