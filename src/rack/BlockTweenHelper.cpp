/*
 * Keeps one rectangle per tile id, in stage coordinates, and turns a tile's change of place into a
 * flight that starts at that rectangle. Both addWithTween forms end by recording the tile in its
 * new cell, while a completed removeWithTween flight records the destination, so that each move
 * starts where the previous one ended. A tile whose id has no entry is placed or removed at once,
 * so its state must be recorded before the move that is to be animated.
 */
#include "rack/BlockTweenHelper.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "rack/Block.h"
#include "rack/Slot.h"
#include "shell/StaticPool.h"

namespace okey {

BlockTweenHelper& BlockTweenHelper::getInstance() {
    static BlockTweenHelper instance;
    return instance;
}

void BlockTweenHelper::addBlockState(const Block& block) {
    // A tile in limbo leaves its older entry untouched, so it can still fly from the last place
    // where it was seen.
    if (!block.parent() || Slot::inLimbo(block)) return;
    auto bounds = block.stageBounds();
    if (!bounds) return;
    BlockState state;
    // A tile without a size yet still gets a usable start: its own corner, with 96 by 134.4 design
    // units scaled by the two stage ratios.
    if (bounds->width == 0 || bounds->height == 0) {
        plat::Point corner = block.localToGlobal({0, 0});
        state.x = corner.x;
        state.y = corner.y;
        state.width = FALLBACK_SIZE * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
        state.height = FALLBACK_SIZE * FALLBACK_HEIGHT_FACTOR * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    } else {
        state.x = bounds->x;
        state.y = bounds->y;
        state.width = bounds->width;
        state.height = bounds->height;
    }
    // The cast gives null when the parent is no cell; such an entry matches no target cell, so it
    // never holds back a flight.
    state.slot = plat::DisplayRef<Slot>(dynamic_cast<Slot*>(block.parent()));
    lastBlockState[block.rawIndex] = state;
}

void BlockTweenHelper::addBlockStateRaw(TileId id, float x, float y, float width, float height) {
    lastBlockState[id] = BlockState{x, y, width, height, {}};
}

void BlockTweenHelper::removeBlockState(TileId id) { lastBlockState.erase(id); }

void BlockTweenHelper::clearBlockStates() {
    for (TileId id = 0; id <= LAST_TILE_ID; ++id) lastBlockState.erase(id);
}

const BlockState* BlockTweenHelper::stateOf(TileId id) const {
    auto it = lastBlockState.find(id);
    return it == lastBlockState.end() ? nullptr : &it->second;
}

namespace {
void applyLook(Block& b, BlockLook look) {
    if (look == BlockLook::Simple) b.enableSimplicity();
    else b.disableSimplicity();
}
}  // namespace

void BlockTweenHelper::addWithTween(std::unique_ptr<Block> block, Slot* slot, BlockLook look, BlockFlight flight) {
    if (!block || !slot) return;
    Block* raw = Slot::limbo().addChild(std::move(block));
    addWithTween(raw, slot, look, flight);
}

void BlockTweenHelper::addWithTween(Block* block, Slot* slot, BlockLook look, BlockFlight flight) {
    if (!block || !slot || !block->parent()) return;
    const BlockState* state = stateOf(block->rawIndex);
    // A tile recorded in the same cell is put there without a flight.
    const bool fly = flight == BlockFlight::Fly && state && !state->slot.refersTo(slot) && slot->isOnStage();
    if (!fly) {
        slot->putBlock(*block);
        applyLook(*block, look);
        // The cell is laid out before the state is recorded, so that the bounds are read after the
        // tile is placed.
        slot->validate();
        addBlockState(*block);
        return;
    }
    block->setAnimated(true);
    slot->putBlock(*block);
    // Both corners are converted, which carries the cell's scale into the size: for an unrotated
    // cell at (300, 200) with scale 0.5, a 40 by 60 state at (100, 200) starts at (-400, 0) with
    // size 80 by 120.
    const plat::Point corner = slot->globalToLocal({state->x, state->y});
    const plat::Point far = slot->globalToLocal({state->x + state->width, state->y + state->height});
    const float endW = slot->actualWidth();
    const float endH = slot->actualHeight();
    block->setPivot(0, 0);
    block->setPosition(corner.x, corner.y);
    block->setSize(far.x - corner.x, far.y - corner.y);
    Block* tile = block;
    plat::Juggler::main()
        .tween(FLIGHT_SECONDS, plat::Ease::QuadInOut)
        ->target(static_cast<const void*>(block), block->plat::DisplayObject::lifeLink())
        .fromTo("x", [tile](float v) { tile->setX(v); }, corner.x, 0)
        .fromTo("y", [tile](float v) { tile->setY(v); }, corner.y, 0)
        .fromTo("width", [tile](float v) { tile->setWidth(v); }, far.x - corner.x, endW)
        .fromTo("height", [tile](float v) { tile->setHeight(v); }, far.y - corner.y, endH)
        .onComplete([this, tile, look] {
            applyLook(*tile, look);
            tile->setAnimated(false);
            // The parent is looked up again on landing, since the tile may have changed cells
            // during the flight.
            if (auto* cell = dynamic_cast<Slot*>(tile->parent())) cell->validate();
            addBlockState(*tile);
        });
}

void BlockTweenHelper::removeWithTween(Block* block, const BlockDestination& to, BlockRelease release) {
    if (!block) return;
    auto finish = [release](Block* tile) {
        if (release == BlockRelease::Free) tile->dispose();
        else if (tile->parent()) Slot::limbo().addChild(static_cast<plat::DisplayObject*>(tile));
    };
    const BlockState* state = stateOf(block->rawIndex);
    plat::Stage* stage = block->stage();
    // A tile that is off the stage borrows the stage of the cell it was last recorded in.
    if (!stage && state && state->slot) stage = state->slot->stage();
    if (!state || !stage || !block->parent()) {
        finish(block);
        return;
    }
    const BlockState from = *state;
    // As a direct child of the stage, the tile can use the recorded stage coordinates without
    // conversion.
    stage->addChild(static_cast<plat::DisplayObject*>(block));
    block->setPivot(0, 0);
    block->setPosition(from.x, from.y);
    block->setSize(from.width, from.height);
    const float endAlpha = to.alpha && *to.alpha != 0 ? *to.alpha : 1.0f;
    Block* tile = block;
    plat::Juggler::main()
        .tween(FLIGHT_SECONDS, plat::Ease::QuadInOut)
        ->target(static_cast<const void*>(block), block->plat::DisplayObject::lifeLink())
        .fromTo("x", [tile](float v) { tile->setX(v); }, from.x, to.x)
        .fromTo("y", [tile](float v) { tile->setY(v); }, from.y, to.y)
        .fromTo("width", [tile](float v) { tile->setWidth(v); }, from.width, to.width)
        .fromTo("height", [tile](float v) { tile->setHeight(v); }, from.height, to.height)
        .fromTo("alpha", [tile](float v) { tile->setAlpha(v); }, tile->alpha(), endAlpha)
        .onComplete([this, tile, to, finish] {
            // Recorded before finish, which may free the tile whose id is read here.
            addBlockStateRaw(tile->rawIndex, to.x, to.y, to.width, to.height);
            finish(tile);
        });
}

}  // namespace okey
