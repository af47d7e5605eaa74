#pragma once
// Results of the arrangement searches and their wire form.

#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/TileId.h"

namespace okey {

// Melds as lists of tile ids: opened hands, table rows, pairs, search results.
using MeldList = std::vector<std::vector<TileId>>;

struct ArrangementResult {
    int score = 0;
    MeldList set;
    bool operator==(const ArrangementResult&) const = default;
};

// {"score": n, "set": [[ids...], ...]} as the server reads it.
nlohmann::ordered_json toJson(const ArrangementResult& result);

// The working form of a tile in the searches: its face and id, a wild tile
// valued 20 with colour 4 whatever it currently stands for.
struct SearchEntry {
    unsigned value = 0;
    unsigned colour = 0;
    TileId id = 0;
    bool isWild() const { return colour == WILD_COLOUR; }

    static constexpr unsigned WILD_VALUE = 20;
    static constexpr unsigned WILD_COLOUR = 4;
};

}  // namespace okey
