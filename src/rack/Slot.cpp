/*
 * Implements a cell that holds tiles as children and lets the player drag its top tile away or
 * drop another onto it. A touch detaches the top tile and hands it to the drag manager as the
 * avatar, stored under the cell's own type. A target cell looks that type up in the direction
 * table to decide whether it takes the tile. When the drag ends, dragReleased gives the tile a
 * parent again, in limbo or wherever the callback puts it, and dragDrop relies on that parent.
 * Tiles can also arrive by a tween that carries them across the stage, and cells on the same line
 * use it to make room for a drop.
 */
#include "rack/Slot.h"

#include <algorithm>

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/AnchorLayout.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {

const std::string DROP_BLOCK = "DROP_BLOCK";
const std::string INVALID_MOVE = "INVALID_MOVE";
constexpr float DROP_VOLUME = 0.2f;
constexpr float FLY_WIDTH = 90;
constexpr float FLY_HEIGHT = 120;

// Owns the tiles that lie in no cell, for as long as the runtime lives.
struct TileLimbo {
    explicit TileLimbo(plat::Runtime&) {}
    plat::Sprite root;
};

// The playSound hook replaces the sound manager altogether, so the unlessPlaying test does not
// apply to it. Dropping a tile passes true and so does not stack the same sound, while a refused
// move plays its sound regardless.
void sound(const std::string& id, float volume, bool unlessPlaying) {
    if (Slot::playSound) {
        Slot::playSound(id, volume);
        return;
    }
    auto& sounds = StaticPool::soundManager();
    if (unlessPlaying && sounds.isPlaying("fx", id)) return;
    sounds.play("fx", id, volume);
}

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

}  // namespace

// The key is the type of the cell dropped on, and the list holds the types of cells a tile may
// come from, because onTouch stores the dragged tile under its source's slotType. A GIVEN_BLOCK
// cell, for instance, takes tiles only from ON_BOARD_BLOCK cells, and an AVAILABLE_BLOCK cell
// takes none.
const std::map<std::string, std::vector<std::string>>& Slot::slotDirection() {
    static const std::map<std::string, std::vector<std::string>> table{
        {Block::ON_BOARD_BLOCK, {Block::TAKEN_BLOCK, Block::ON_BOARD_BLOCK, Block::AVAILABLE_BLOCK}},
        {Block::GIVEN_BLOCK, {Block::ON_BOARD_BLOCK}},
        {Block::TAKEN_BLOCK, {Block::ON_BOARD_BLOCK}},
        {Block::OPENED_BLOCK, {Block::ON_BOARD_BLOCK}},
        {Block::AVAILABLE_BLOCK, {}},
        {"", {}},
    };
    return table;
}

plat::Sprite& Slot::limbo() { return plat::Runtime::current().service<TileLimbo>().root; }

bool Slot::inLimbo(const plat::DisplayObject& object) {
    return object.parent() && object.parent() == &limbo();
}

Slot::Slot(std::string type, bool target, bool single, bool shift)
    : slotType(std::move(type)), enableTarget(target), singleTarget(single), shiftSides(shift) {
    setLayout(std::make_shared<plat::ui::AnchorLayout>());
    auto bg = std::make_unique<plat::Quad>(DEFAULT_WIDTH * ratio(), DEFAULT_HEIGHT * ratio(), 0x000000);
    bg->setAlpha(0.1f);
    setBackgroundSkin(std::move(bg));
    touchConnection_ = plat::ScopedConnection(touch.add([this](plat::TouchEvent& e) { onTouch(e); }));
}

Slot::~Slot() { cancelOwnDrag(); }

// Clearing the flag first makes a second call do nothing, which matters because both dispose and
// the destructor come through here.
void Slot::cancelOwnDrag() {
    if (!dragging_) return;
    dragging_ = false;
    auto& dnd = plat::ui::DragDropManager::instance();
    // Only the drag that carries this cell's tile.
    if (dnd.isDragging() && dnd.avatar() && dnd.avatar() == pickedUp_.get()) dnd.cancelDrag();
}

std::vector<Block*> Slot::blocks() const {
    std::vector<Block*> out;
    for (auto& child : children())
        if (auto* b = dynamic_cast<Block*>(child.get())) out.push_back(b);
    return out;
}

// Children are searched from the back, since the last one added lies on top. Children that are not
// tiles are skipped.
Block* Slot::topBlock() const {
    for (auto it = children().rbegin(); it != children().rend(); ++it)
        if (auto* b = dynamic_cast<Block*>(it->get())) return b;
    return nullptr;
}

// The parent owns the tile, so adding it here moves ownership from the old parent. A tile with no
// parent has no owner to take it from and is left alone.
void Slot::putBlock(Block& block) {
    if (!block.parent()) {
        plat::Logger::warning("Slot: a tile without an owner cannot be moved in");
        return;
    }
    addChild(static_cast<plat::DisplayObject*>(&block));
}

void Slot::putBlock(std::unique_ptr<Block> block) {
    if (block) addChild(std::move(block));
}

void Slot::onTouch(plat::TouchEvent& e) {
    const plat::Touch* began = e.getTouch(this, plat::TouchPhase::Began);
    if (!began) return;
    if (!enableTarget) {
        if (targetDisabledCallback) targetDisabledCallback(*this);
        return;
    }
    auto& dnd = plat::ui::DragDropManager::instance();
    // A second finger while a drag runs picks up nothing.
    if (dnd.isDragging()) {
        pickedUp_.reset();
        return;
    }
    Block* tile = topBlock();
    // Set before dragCallback is asked, so pickedUpBlock() still names the tile when the callback
    // refuses the drag.
    pickedUp_ = plat::DisplayRef<Block>(tile);
    if (!tile) return;
    if (dragCallback && !dragCallback(*tile, *this)) return;
    if (!isOnStage()) return;

    const plat::Touch touchCopy = *began;
    // The size is read while the tile still lies in the cell, and it also sets the avatar's
    // offset: a tile of 88 by 120 is held at -44, -80, so it sits mostly above the finger.
    const float w = tile->width();
    const float h = tile->height();
    DRAGGED_BLOCK = plat::DisplayRef<Block>(tile);
    tile->setPivot(0, 0);
    pickedTouchable_ = tile->touchable();
    plat::ui::DragData data;
    data.set(slotType, plat::DisplayRef<Block>(tile));
    auto avatar = detachChild(tile);
    // The avatar keeps the size it had in the cell.
    tile->setSize(w, h);
    // Raised before startDrag, so that a release arriving within that call would not have its
    // cleared flag overwritten afterwards.
    dragging_ = true;
    if (!dnd.startDrag(*this, touchCopy, std::move(data), std::move(avatar), {-w / 2, -h / 1.5f})) {
        dragging_ = false;
        DRAGGED_BLOCK.reset();
        return;
    }
    draggedBlock.dispatch(*tile);
}

// Takes over the avatar and parks it in limbo first, so the tile has an owner while
// dropTargetCallback decides where it goes. Without a callback it returns to this cell, and if
// enableTarget was switched off during the drag it stays in limbo.
void Slot::dragReleased(std::unique_ptr<plat::DisplayObject> avatar, bool) {
    dragging_ = false;
    Block* tile = dynamic_cast<Block*>(avatar.get());
    if (!tile) return;  // not ours: released with the unique_ptr
    tile->setTouchable(pickedTouchable_);
    plat::DisplayObject* raw = limbo().addChild(std::move(avatar));
    (void)raw;
    // The drag is over either way: a stale DRAGGED_BLOCK would make the rack
    // keep a widget that is no longer being dragged.
    DRAGGED_BLOCK.reset();
    if (enableTarget) {
        if (dropTargetCallback) dropTargetCallback(*tile);
        else if (inLimbo(*tile)) putBlock(*tile);
    }
    pickedUp_.reset();
}

// Listeners of dragEntered hear of every entering drag, including one whose formats this cell then
// does not accept.
void Slot::dragEnter(plat::ui::DragDropEvent& e) {
    dragEntered.dispatch(*this);
    auto it = slotDirection().find(slotType);
    if (it == slotDirection().end()) return;
    for (const auto& format : it->second)
        if (e.data.has(format)) {
            e.acceptDrag();
            return;
        }
}

void Slot::dragExit(plat::ui::DragDropEvent&) { dragExited.dispatch(*this); }

// Takes the first listed format whose data holds a tile reference. The result can still be null if
// that tile has been destroyed since the drag began.
Block* Slot::blockIn(plat::ui::DragData& data) const {
    auto it = slotDirection().find(slotType);
    if (it == slotDirection().end()) return nullptr;
    for (const auto& format : it->second) {
        std::any* value = data.get(format);
        if (!value) continue;
        if (auto* ref = std::any_cast<plat::DisplayRef<Block>>(value)) return ref->get();
    }
    return nullptr;
}

// An occupied single cell either refuses at once or, with shiftSides, moves its neighbours before
// dropCallback is asked. A missing dropCallback counts as consent, while enableDrop set to false
// refuses the drop in either case.
bool Slot::dragDrop(plat::ui::DragDropEvent& e) {
    DRAGGED_BLOCK.reset();
    Block* tile = blockIn(e.data);
    if (!tile) return false;
    // Where the source's release put the tile, to put it back there if a
    // drop that shifted is then refused.
    plat::DisplayRef<plat::DisplayObjectContainer> putBack(tile->parent());
    if (singleTarget && hasBlock()) {
        if (!shiftSides) return false;
        shiftNeighbours(*tile);
    }
    if (!tile->parent()) return false;
    if (enableDrop && (!dropCallback || dropCallback(*tile, *this))) {
        // Listeners of droppedBlock may destroy the tile, so the result is read from this
        // reference and not from the raw pointer.
        plat::DisplayRef<Block> ref(tile);
        putBlock(*tile);
        validate();
        BlockTweenHelper::getInstance().addBlockState(*tile);
        droppedBlock.dispatch(*tile, *this);
        sound(DROP_BLOCK, DROP_VOLUME, true);
        return ref.get() != nullptr;
    }
    sound(INVALID_MOVE, 1.0f, false);
    // The tile is still in limbo if a shift moved it there or the source left it there. Only in
    // the first case does putBack name another container to return it to.
    if (inLimbo(*tile)) {
        if (auto* cell = dynamic_cast<Slot*>(putBack.get())) cell->putBlock(*tile);
        else if (auto* other = putBack.get(); other && other != &limbo())
            other->addChild(static_cast<plat::DisplayObject*>(tile));
    }
    return false;
}

std::vector<Slot*> Slot::cellsInOrder() const {
    if (shiftCells) return shiftCells();
    std::vector<Slot*> cells;
    if (auto* p = parent())
        for (auto& child : p->children())
            if (auto* s = dynamic_cast<Slot*>(child.get())) cells.push_back(s);
    return cells;
}

// Frees this cell by moving a run of tiles one place along, right if a gap is found there,
// otherwise left. When the tile is dropped on the cell it came from, taking it out first leaves
// that cell empty, so no neighbour moves.
void Slot::shiftNeighbours(Block& dropped) {
    // The dropped tile no longer counts where the source put it back.
    if (dropped.parent()) limbo().addChild(static_cast<plat::DisplayObject*>(&dropped));
    std::vector<Slot*> cells = cellsInOrder();
    const int n = static_cast<int>(cells.size());
    auto found = std::find(cells.begin(), cells.end(), this);
    // A cell that is not in the list shifts nothing, and the dropped tile stays in limbo for
    // dragDrop to place.
    if (found == cells.end()) return;
    const int i = static_cast<int>(found - cells.begin());
    bool emptyRight = false;
    for (int j = i; j <= n - 2; ++j)
        if (!cells[j]->hasBlock()) {
            emptyRight = true;
            break;
        }
    if (emptyRight) {
        // With i = 1, tiles in cells 1 and 2 and a gap at 3, the tile of 1 flies to 2, that of 2
        // flies to 3, and the loop stops at 3. Each flight lifts its tile onto the stage, so
        // cells[j + 1] still reports its own tile on the next step.
        for (int j = i; j < n - 1; ++j) {
            Block* b = cells[j]->topBlock();
            if (!b) break;
            cells[j + 1]->addChildTween(*b, std::nullopt, SHIFT_SECONDS);
        }
    } else {
        for (int j = i; j >= 1; --j) {
            Block* b = cells[j]->topBlock();
            if (!b) break;
            cells[j - 1]->addChildTween(*b, std::nullopt, SHIFT_SECONDS);
        }
    }
}

// Does nothing, leaving the tile where it is, when this cell is off the stage or the tile has no
// parent. Until the flight lands the stage owns the tile, so hasBlock() does not count it here.
void Slot::addChildTween(Block& block, std::optional<plat::Point> from, double seconds) {
    plat::Stage* st = stage();
    if (!st || !block.parent()) return;
    if (!from) {
        auto b = block.stageBounds();
        if (!b) return;
        from = plat::Point{b->x + b->width / 2, b->y + b->height / 2};
    }
    auto cellBounds = stageBounds();
    if (!cellBounds) return;
    const plat::Point to{cellBounds->x + cellBounds->width / 2, cellBounds->y + cellBounds->height / 2};

    st->addChild(static_cast<plat::DisplayObject*>(&block));
    const float w = FLY_WIDTH * ratio();
    const float h = FLY_HEIGHT * ratio();
    block.setSize(w, h);
    // Both ends of the flight are centres, so the pivot is centred too. A cell at x 100 that is 88
    // wide gives a target x of 144.
    block.setPivot(w / 2, h / 2);
    block.setPosition(from->x, from->y);
    block.tweenSlot = plat::DisplayRef<Slot>(this);
    // An on-board cell stays hidden until the tile lands, when the completion handler shows it
    // again.
    if (slotType == Block::ON_BOARD_BLOCK) setVisible(false);

    Block* tile = &block;
    plat::DisplayRef<Slot> cell(this);
    // The tween is tied to the tile's life because its setters use a raw pointer. The cell is held
    // by reference instead, as it may go away during the flight.
    plat::Juggler::main()
        .tween(seconds, plat::Ease::QuadOut)
        ->target(static_cast<const void*>(&block), block.plat::DisplayObject::lifeLink())
        .fromTo("x", [tile](float v) { tile->setX(v); }, from->x, to.x)
        .fromTo("y", [tile](float v) { tile->setY(v); }, from->y, to.y)
        .onComplete([tile, cell] {
            tile->tweenSlot.reset();
            Slot* s = cell.get();
            if (!s) {
                // The cell went away meanwhile: the tile waits in limbo.
                tile->setPivot(0, 0);
                limbo().addChild(static_cast<plat::DisplayObject*>(tile));
                return;
            }
            s->setVisible(true);
            const auto here = s->blocks();
            if (std::any_of(here.begin(), here.end(), [tile](const Block* b) { return b != tile && b->rawIndex == tile->rawIndex; })) {
                // The cell shows this tile already.
                tile->dispose();
                return;
            }
            // The centred pivot served only the flight; tiles in a cell are placed from their
            // corner.
            tile->setPivot(0, 0);
            s->putBlock(*tile);
            plat::Juggler::main().delayCall(
                0.03, [tile] { BlockTweenHelper::getInstance().addBlockState(*tile); }, tile->plat::DisplayObject::lifeLink());
        });
}

void Slot::dispose() {
    droppedBlock.removeAll();
    draggedBlock.removeAll();
    dragEntered.removeAll();
    dragExited.removeAll();
    touchConnection_.disconnect();
    // Runs after the signals are emptied but before the callbacks are cleared, so a release caused
    // by the cancel can still reach dropTargetCallback.
    cancelOwnDrag();
    dragCallback = nullptr;
    dropCallback = nullptr;
    dropTargetCallback = nullptr;
    targetDisabledCallback = nullptr;
    Component::dispose();
    // Comes last because leaving the parent can destroy the cell, after which no member may be
    // touched.
    if (parent()) removeFromParent();
}

}  // namespace okey
