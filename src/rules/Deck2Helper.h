#pragma once
// The greedy arrangement finder, the pairing of a hand and the lay-off placement.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileId.h"

namespace okey {

// Two tiles of a pair, as indexes into the list given to findDoubles.
struct TilePair {
    std::size_t first = 0;
    std::size_t second = 0;
    bool operator==(const TilePair&) const = default;
};

struct HarvestResult {
    std::vector<HarvestEntry> entries;
    std::string error;  // the hand was refused
    bool ok() const { return error.empty(); }
};

class Deck2Helper {
public:
    // For each cut of the value-sorted hand, series greedily and then groups
    // from what is left; the cut with the most points wins (the lowest cut
    // among equal points). Never fails: nothing found is score 0, no melds.
    static ArrangementResult findBestSets(std::span<const Tile> tiles);

    // Pairs for the pairs opening: equal faces first, then each wild with the
    // highest tile left. Unpaired tiles are not returned.
    static std::vector<TilePair> findDoubles(std::span<const Tile> tiles);
    static MeldList pairIds(std::span<const Tile> tiles, std::span<const TilePair> pairs);

    // One place per candidate tile, at most one copy per face, in ascending
    // order of value. The map is not changed.
    static std::vector<HarvestEntry> placeLayOffs(std::span<const TileId> candidates,
                                                  const HarvestMap& map);

    // The lay-offs of a bot's hand. The hand is refused (no entries, an
    // error) when it holds more than 22 tiles, an id outside 0..105 or an id
    // twice.
    static HarvestResult calculateHarvestBlocks(std::span<const std::int64_t> hand,
                                                const HarvestMap& map);
};

}  // namespace okey
