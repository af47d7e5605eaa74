#pragma once
// A place where tiles lie: a rack cell, a pile, the indicator cell, a cell of
// the rows on the table. It lets the player drag its top tile away and drop
// tiles onto it, by drag formats that follow from its type alone, and tells
// its owner through callbacks and signals; the owner decides the game rules.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Geometry.h"
#include "platform/ui/DragDropManager.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Quad;
class Sprite;
}  // namespace plat

namespace okey {

class Block;

struct MatrixLocation {
    int row = -1;
    int column = -1;
};

class Slot : public LayoutGroupInject, public plat::ui::DragSource, public plat::ui::DropTarget {
public:
    static constexpr float DEFAULT_WIDTH = 88;   // design units (width ratio)
    static constexpr float DEFAULT_HEIGHT = 127;
    static constexpr double SHIFT_SECONDS = 0.25;

    // The drag formats a cell of each type accepts, in lookup order.
    static const std::map<std::string, std::vector<std::string>>& slotDirection();
    // The tile being dragged now.
    static inline plat::DisplayRef<Block> DRAGGED_BLOCK;

    // How the cells play their two sounds of group "fx"; replaceable so that
    // tests can hear them.
    static inline std::function<void(const std::string& id, float volume)> playSound;

    // Where tiles wait that lie in no cell (a drag ended nowhere, a tile
    // taken off the table): not on the stage, owned by the current runtime.
    static plat::Sprite& limbo();
    static bool inLimbo(const plat::DisplayObject& object);

    explicit Slot(std::string slotType, bool enableTarget = true, bool singleTarget = true, bool shiftSides = false);
    ~Slot() override;

    std::string slotType;
    bool enableTarget = true;
    bool singleTarget = true;
    bool shiftSides = false;
    bool enableDrop = true;
    MatrixLocation matrixLocation;

    std::function<bool(Block&, Slot&)> dragCallback;
    std::function<bool(Block&, Slot&)> dropCallback;
    // Where a tile goes whose drag from here ended in no cell; it lies in
    // limbo() when this is called. Without it the tile comes back here.
    std::function<void(Block&)> dropTargetCallback;
    std::function<void(Slot&)> targetDisabledCallback;
    // The cells a shift walks, in order; default: the cells among the
    // parent's children.
    std::function<std::vector<Slot*>()> shiftCells;

    plat::Signal<Block&, Slot&> droppedBlock;
    plat::Signal<Block&> draggedBlock;
    plat::Signal<Slot&> dragEntered;
    plat::Signal<Slot&> dragExited;

    // The tiles lying here, bottom first.
    std::vector<Block*> blocks() const;
    Block* topBlock() const;
    bool hasBlock() const { return topBlock() != nullptr; }
    Block* pickedUpBlock() const { return pickedUp_.get(); }

    // Puts a tile that lives anywhere (or in limbo) into this cell.
    void putBlock(Block& block);
    void putBlock(std::unique_ptr<Block> block);

    // Flies the tile into this cell from a stage point (default: the centre
    // of the tile where it is now).
    void addChildTween(Block& block, std::optional<plat::Point> from = std::nullopt, double seconds = 0.5);

    // Forgets the picked-up tile.
    void resetDisplayObjects() { pickedUp_.reset(); }

    // Drops every listener, cancels a drag of its own, frees the cell and its tiles.
    void dispose();

    // --- drag and drop ---------------------------------------------------
    void dragReleased(std::unique_ptr<plat::DisplayObject> avatar, bool overTarget) override;
    void dragEnter(plat::ui::DragDropEvent& e) override;
    void dragExit(plat::ui::DragDropEvent& e) override;
    bool dragDrop(plat::ui::DragDropEvent& e) override;

private:
    void onTouch(plat::TouchEvent& e);
    void cancelOwnDrag();
    Block* blockIn(plat::ui::DragData& data) const;
    void shiftNeighbours(Block& dropped);
    std::vector<Slot*> cellsInOrder() const;

    plat::DisplayRef<Block> pickedUp_;
    bool dragging_ = false;
    bool pickedTouchable_ = true;
    plat::ScopedConnection touchConnection_;
};

}  // namespace okey
