#pragma once
// Remembers where each tile id was last seen on the stage, so that a tile
// shown in a new place flies there from where it was, and a tile that goes
// away flies from there to a destination. One for the whole run.

#include <map>
#include <memory>
#include <optional>

#include "platform/display/DisplayRef.h"
#include "rules/TileId.h"

namespace okey {

class Block;
class Slot;

struct BlockState {
    float x = 0, y = 0;  // top-left on the stage
    float width = 0, height = 0;
    plat::DisplayRef<Slot> slot;  // the cell it lay in, if any
};

struct BlockDestination {
    float x = 0, y = 0, width = 0, height = 0;
    std::optional<float> alpha;
};

enum class BlockLook { Normal, Simple };
enum class BlockFlight { Fly, NoFlight };
enum class BlockRelease { Keep, Free };

class BlockTweenHelper {
public:
    static constexpr double FLIGHT_SECONDS = 0.75;
    static constexpr float FALLBACK_SIZE = 96;  // design units
    static constexpr float FALLBACK_HEIGHT_FACTOR = 1.4f;

    static BlockTweenHelper& getInstance();

    std::map<TileId, BlockState> lastBlockState;

    // Records where the tile is now (nothing when it is not shown).
    void addBlockState(const Block& block);
    void addBlockStateRaw(TileId id, float x, float y, float width, float height);
    void removeBlockState(TileId id);
    // Forgets the places of the tile ids 0 to 105.
    void clearBlockStates();
    const BlockState* stateOf(TileId id) const;

    // Puts the tile into the cell, flying it from its last place when there
    // is one in another cell. The tile must live somewhere (limbo included).
    void addWithTween(Block* block, Slot* slot, BlockLook look = BlockLook::Normal,
                      BlockFlight flight = BlockFlight::Fly);
    // Same for a tile nobody holds yet.
    void addWithTween(std::unique_ptr<Block> block, Slot* slot, BlockLook look = BlockLook::Normal,
                      BlockFlight flight = BlockFlight::Fly);
    // Flies the tile from its last place to the destination, then removes it
    // (into limbo when kept).
    void removeWithTween(Block* block, const BlockDestination& to, BlockRelease release = BlockRelease::Free);

private:
    BlockTweenHelper() = default;
};

}  // namespace okey
