#pragma once
// Decoding, comparing and making tiles from their ids.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "rules/TileId.h"

namespace okey {

// What an id says about its face: a numbered tile has value and colour, a
// wild tile has neither of its own.
struct TileFace {
    bool isOkey = false;
    std::optional<unsigned> value;
    std::optional<unsigned> colorIndex;
};

// Tiles made from a list of ids, or the reason the list was refused.
struct HandTiles {
    std::vector<Tile> tiles;
    std::string error;  // empty when the list was accepted
    bool ok() const { return error.empty(); }
};

class BlockHelper {
public:
    // The face an id names; nothing for an id that is no tile (above 105).
    static std::optional<TileFace> getValueAndColor(TileId id);

    // Same face by id: both numbered and the same colour and value (either
    // copy, the same id included). Wild tiles are never equal by id.
    static bool equalRawIndex(TileId a, TileId b);

    // The pair test: same value and colour, or either tile wild.
    static bool isEquals(const Tile& a, const Tile& b);

    // The tile for an id with this hand's okey face: a closed wild for 104
    // and 105, a fake okey for a numbered tile showing the okey's face, else
    // a plain tile. Nothing for an id outside 0..105.
    static std::optional<Tile> tileByIndex(std::int64_t id, OkeyFace okey);

    // Tiles for a list of ids, in order. Refused (with the reason) when an id
    // is no tile, an id repeats, or there are more than maxTiles ids.
    static HandTiles tilesByRawHand(std::span<const std::int64_t> ids, OkeyFace okey,
                                    std::size_t maxTiles = MAX_HAND_TILES);
    static HandTiles tilesByRawHand(std::span<const TileId> ids, OkeyFace okey,
                                    std::size_t maxTiles = MAX_HAND_TILES);

    // The reason a hand of ids is refused, or empty when it is acceptable.
    static std::string checkHand(std::span<const std::int64_t> ids,
                                 std::size_t maxTiles = MAX_HAND_TILES);

    static std::vector<TileId> rawHandByTiles(std::span<const Tile> tiles);

    // Sorts by ascending value, in place; equal values keep their order.
    // Works on tiles or on pointer-like handles to anything with a `value`
    // (tile widgets); empty handles go first.
    template <class T>
    static void sortByValue(std::vector<T>& tiles) {
        if constexpr (std::is_same_v<T, Tile>) {
            std::stable_sort(tiles.begin(), tiles.end(),
                             [](const Tile& a, const Tile& b) { return a.value < b.value; });
        } else {
            std::stable_sort(tiles.begin(), tiles.end(), [](const T& a, const T& b) {
                if (!a || !b) return !a && b;
                return a->value < b->value;
            });
        }
    }
};

}  // namespace okey
