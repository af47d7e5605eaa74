#pragma once
// The player's lay-off on the table: chooses one place per candidate tile,
// appends the entries to the pending list, and for each swap brings the wild
// tile taken off the table back into the hand and the rack at once.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileId.h"

namespace okey {

class Block;
class OkeyBoard;

// The hand of the table state, as the lay-off changes it.
class ILayOffHand {
public:
    virtual ~ILayOffHand() = default;
    virtual std::vector<TileId> myHandIndexes() const = 0;
    virtual void addToMyHand(Block& tile) = 0;
    virtual void removeFromMyHand(Block& tile) = 0;
};

struct LayOffTable {
    const HarvestMap& harvestObject;
    std::vector<HarvestEntry>& harvestedArray;
    const MeldList& midOpenedSetArray;
    const std::vector<std::pair<TileId, TileId>>& midOpenedDoubleArray;
    ILayOffHand& hand;
    OkeyBoard* board = nullptr;
};

struct LayOffOutcome {
    bool send = false;  // harvestedArray holds entries to send
    std::string error;  // the placement stopped; nothing is sent
};

class LayOffPlacement {
public:
    static inline const std::string ERROR_NO_BLOCK = "Okey block not exists";
    static inline const std::string ERROR_BAD_PLACE = "Okey block place not on the table";

    // candidates: the dropped tile, or none for the whole hand. manual: a
    // dropped tile, whose entries alone then stay pending.
    static LayOffOutcome harvest(LayOffTable& table, const std::optional<std::vector<TileId>>& candidates,
                                 bool manual);
};

}  // namespace okey
