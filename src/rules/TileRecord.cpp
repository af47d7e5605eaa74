/*
 * Writes tiles for moves and reads the okey choice and tile id lists. Both parsers are all or
 * nothing: the first bad value fills error and discards the whole result. Numbers are checked as
 * signed 64-bit values before they are narrowed, so an out-of-range number cannot wrap into a
 * valid one.
 */
#include "rules/TileRecord.h"

namespace okey {

namespace {

// Absent, not an integer and too large all give the same empty result, so callers report one error
// for the three. A float such as 3.0 is refused as well.
std::optional<std::int64_t> integer(const nlohmann::json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) return std::nullopt;
    return it->get<std::int64_t>();
}

std::optional<OkeyFace> face(const nlohmann::json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_object()) return std::nullopt;
    auto value = integer(*it, "value");
    auto colour = integer(*it, "colorIndex");
    if (!value || !colour || *value < 1 || *value > MAX_VALUE || *colour < 0 || *colour >= COLOR_COUNT) {
        return std::nullopt;
    }
    return OkeyFace{static_cast<unsigned>(*value), static_cast<unsigned>(*colour)};
}

}  // namespace

// The closed state of a tile is not part of the record.
nlohmann::ordered_json toTileRecord(const Tile& tile) {
    nlohmann::ordered_json out;
    out["colorIndex"] = tile.colorIndex;
    out["value"] = tile.value;
    out["isFakeOkey"] = tile.isFakeOkey;
    out["isOkey"] = tile.isOkey;
    out["rawIndex"] = tile.rawIndex;
    return out;
}

std::optional<OkeySelection> parseOkeySelection(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = "selection is not an object";
        return std::nullopt;
    }
    OkeySelection out;
    auto indicator = face(value, "indicator");
    auto okey = face(value, "okey");
    if (!indicator || !okey) {
        error = "selection without a valid indicator and okey";
        return std::nullopt;
    }
    out.indicator = *indicator;
    out.okey = *okey;
    auto given = value.find("givenBlock");
    // Absent and null both mean that no tile was offered. Anything else must be an object with a
    // tile id in rawIndex, or the whole selection is refused, even with a good indicator and okey.
    if (given != value.end() && !given->is_null()) {
        auto id = given->is_object() ? integer(*given, "rawIndex") : std::nullopt;
        if (!id || !isTileId(*id)) {
            error = "givenBlock without a valid rawIndex";
            return std::nullopt;
        }
        out.givenBlock = static_cast<TileId>(*id);
    }
    return out;
}

std::optional<std::vector<std::int64_t>> parseTileIds(const nlohmann::json& value, std::string& error) {
    if (!value.is_array()) {
        error = "tile list is not a list";
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    ids.reserve(value.size());
    for (const auto& item : value) {
        // The unsigned check guards the signed read below, which is reached only when fits holds.
        // An id of 106 fits but fails isTileId.
        bool fits = item.is_number_integer() &&
                    !(item.is_number_unsigned() && item.get<std::uint64_t>() > INT64_MAX);
        if (!fits || !isTileId(item.get<std::int64_t>())) {
            error = "tile id " + item.dump() + " out of range";
            return std::nullopt;
        }
        ids.push_back(item.get<std::int64_t>());
    }
    return ids;
}

}  // namespace okey
