#pragma once
// The view of the table state that the rack and the table melds area hold,
// and the registry of live tile widgets shared by the whole table.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayRef.h"
#include "rules/Arrangement.h"
#include "rules/TileId.h"

namespace okey {

class Block;

class IGameCoordinator {
public:
    virtual ~IGameCoordinator() = default;

    // Hand tiles that can be laid off on the table now.
    std::vector<TileId> harvestArray;
    // Pairs found by the rack's last scoring; weak, a pair's widget may be
    // freed by a rebuild before the next scoring.
    std::vector<std::pair<plat::DisplayRef<Block>, plat::DisplayRef<Block>>> validDoubles;
    bool alreadyOpened = false;
    MeldList midOpenedSetArray;
    std::vector<std::pair<TileId, TileId>> midOpenedDoubleArray;
    OkeyFace okey;
    int leftDrawnIndex = -1;
    bool leftDrawnOpened = false;
    bool gameStarted = false;

    // A drop onto an occupied rack cell shifts the neighbours (the game table
    // does; the tutorial's table does not).
    virtual bool shiftSidesInOkeyBoard() const { return true; }

    // --- the registry of live tile widgets (class-level) -------------------
    // Every widget not made for bot work, in order of registration. Links are
    // weak: a widget freed without being disposed reads as null.
    static inline std::vector<plat::DisplayRef<Block>> allBlocks;
    // The widget of each id that registered last.
    static inline std::map<TileId, plat::DisplayRef<Block>> allBlocksDict;

    // Empties the registry (a new game, the table screen going away).
    static void clearBlockRegistry() {
        allBlocks.clear();
        allBlocksDict = {};
    }
    // The first live registered widget with this tag, or nullptr.
    static Block* findBlockByName(const std::string& tag);

protected:
    // Marks each live tile of the hand as one to lay off or not, by
    // `harvestArray`, and returns the marked ones in hand order.
    std::vector<plat::DisplayRef<Block>> markHarvest(const std::vector<plat::DisplayRef<Block>>& hand) const;
};

}  // namespace okey
