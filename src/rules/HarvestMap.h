#pragma once
// The server's map of possible lay-offs and the entries the client sends back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/TileId.h"

namespace okey {

// One place where a hand tile may go. Fields are kept as sent; an absent
// field stays absent, since the place comparison tells absent from present.
struct HarvestOption {
    std::optional<bool> okey;               // swap with a wild tile
    std::optional<std::int64_t> okeyIndex;  // the wild's position in its row
    std::optional<bool> isDouble;           // `double`: the row is a row of pairs
    std::optional<std::int64_t> row;
    std::optional<std::int64_t> type;       // 2 run, 1 group
    std::optional<std::int64_t> column;     // run end: -1 front, 1 end

    bool isSwap() const { return okey.value_or(false); }

    // Same place on the table. A missing `double` is a row of runs and groups,
    // since `row` indexes the pair rows and the meld rows apart.
    bool samePlace(const HarvestOption& other) const {
        return okey == other.okey && okeyIndex == other.okeyIndex && row == other.row &&
               column == other.column && isDouble.value_or(false) == other.isDouble.value_or(false);
    }
    bool operator==(const HarvestOption&) const = default;
};

// Hand tile id to its options in the server's order.
using HarvestMap = std::map<TileId, std::vector<HarvestOption>>;

struct HarvestMapParse {
    HarvestMap map;
    std::vector<std::string> errors;  // what was dropped, and why
    bool valid = false;               // false when the value was not a map at all
};

// Reads the map from the server's value. Keys that are no tile id, option
// lists that are not lists and options with fields of the wrong type (or a
// swap without its position, or any option without a row) are dropped and
// reported; the rest is kept.
HarvestMapParse parseHarvestMap(const nlohmann::json& value);

enum class HarvestKind { Swap, RunExtension, GroupExtension };

struct HarvestEntry {
    TileId rawIndex = 0;
    std::int64_t row = 0;
    std::int64_t column = 0;  // swap: the wild's position; run: -1 or 1; group: by value
    HarvestKind kind = HarvestKind::Swap;
    std::optional<bool> isDouble;  // swaps only, when the option carried `double`
    bool operator==(const HarvestEntry&) const = default;
};

// Fields in the order the server expects them.
nlohmann::ordered_json toJson(const HarvestEntry& entry);
nlohmann::ordered_json toJson(const std::vector<HarvestEntry>& entries);

}  // namespace okey
