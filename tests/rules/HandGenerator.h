#pragma once
// Seeded random hands for the comparison with the reference search and for
// the benchmark: half drawn from the whole set, half from a few colours and a
// narrow band of values so that runs and groups are dense, wild tiles often in.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rules/BlockHelper.h"
#include "rules/TileId.h"

namespace okey::testing {

class HandGenerator {
public:
    explicit HandGenerator(std::uint64_t seed) : rng_(seed) {}

    std::vector<TileId> ids(std::size_t size) {
        std::vector<TileId> pool;
        if (pick(2) == 0) {
            for (TileId id = 0; id <= LAST_TILE_ID; ++id) pool.push_back(id);
        } else {
            const unsigned colours = 1 + static_cast<unsigned>(pick(15));  // non-empty subset
            const unsigned low = static_cast<unsigned>(pick(13));
            const unsigned width = 3 + static_cast<unsigned>(pick(11));
            for (TileId id = 0; id <= LAST_NUMBERED_ID; ++id) {
                const unsigned value = id % 13;
                if ((colours >> (id / 26) & 1) && value >= low && value < low + width) pool.push_back(id);
            }
            if (pick(2) == 0) pool.push_back(FIRST_WILD_ID);
            if (pick(2) == 0) pool.push_back(LAST_TILE_ID);
        }
        std::shuffle(pool.begin(), pool.end(), rng_);
        pool.resize(std::min(size, pool.size()));
        return pool;
    }

    // A fair deal of this many tiles from the whole set.
    std::vector<Tile> dealt(std::size_t size) {
        std::vector<TileId> pool;
        for (TileId id = 0; id <= LAST_TILE_ID; ++id) pool.push_back(id);
        std::shuffle(pool.begin(), pool.end(), rng_);
        pool.resize(size);
        return tiles(pool);
    }

    // A hand of 0 to 22 tiles with a random okey face.
    std::vector<Tile> hand() { return hand(pick(MAX_HAND_TILES + 1)); }

    std::vector<Tile> hand(std::size_t size) { return tiles(ids(size)); }

private:
    std::vector<Tile> tiles(const std::vector<TileId>& ids) {
        const OkeyFace okey{1 + static_cast<unsigned>(pick(13)), static_cast<unsigned>(pick(4))};
        std::vector<Tile> out;
        for (TileId id : ids) out.push_back(*BlockHelper::tileByIndex(id, okey));
        return out;
    }

    std::uint64_t pick(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }

    std::mt19937_64 rng_;
};

}  // namespace okey::testing
