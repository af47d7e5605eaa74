/*
 * Converts lay-off data between the server's JSON and typed values. parseHarvestMap drops as
 * little as it can: a bad key or list costs that tile, a bad option only itself, and each drop
 * adds a line to errors. In the other direction toJson writes the fields that the kind of entry
 * calls for.
 */
#include "rules/HarvestMap.h"

namespace okey {

namespace {

std::optional<std::int64_t> parseKey(const std::string& text) {
    // Plain decimal only, so that no two keys name the same tile.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::int64_t id = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        id = id * 10 + (ch - '0');
    }
    if (!isTileId(id)) return std::nullopt;
    return id;
}

// False means the field is there with the wrong type. An absent field succeeds and leaves out
// empty, while an explicit null counts as present and fails.
bool readBool(const nlohmann::json& obj, const char* name, std::optional<bool>& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool readInt(const nlohmann::json& obj, const char* name, std::optional<std::int64_t>& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return true;
    if (it->is_number_integer()) {
        // The library counts unsigned numbers as integers too, and one above INT64_MAX would turn
        // negative in the conversion.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) return false;
        out = it->get<std::int64_t>();
        return true;
    }
    return false;
}

std::optional<HarvestOption> parseOption(const nlohmann::json& obj, std::string& why) {
    if (!obj.is_object()) {
        why = "option is not an object";
        return std::nullopt;
    }
    HarvestOption o;
    if (!readBool(obj, "okey", o.okey) || !readBool(obj, "double", o.isDouble) ||
        !readInt(obj, "okeyIndex", o.okeyIndex) || !readInt(obj, "row", o.row) ||
        !readInt(obj, "type", o.type) || !readInt(obj, "column", o.column)) {
        why = "option field of the wrong type";
        return std::nullopt;
    }
    if (!o.row) {
        why = "option without row";
        return std::nullopt;
    }
    // An option with okey false is no swap, so it needs no okeyIndex.
    if (o.isSwap() && !o.okeyIndex) {
        why = "swap option without okeyIndex";
        return std::nullopt;
    }
    return o;
}

}  // namespace

HarvestMapParse parseHarvestMap(const nlohmann::json& value) {
    HarvestMapParse out;
    if (!value.is_object()) {
        out.errors.push_back("harvest map is not an object");
        return out;
    }
    // Set before the entries are read: a map whose keys were all dropped is still valid, only
    // empty.
    out.valid = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto id = parseKey(it.key());
        if (!id) {
            out.errors.push_back("key '" + it.key() + "' is no tile id");
            continue;
        }
        if (!it.value().is_array()) {
            out.errors.push_back("options of " + it.key() + " are not a list");
            continue;
        }
        // The lookup creates the tile's list before any option is parsed, so a tile whose options
        // are all dropped stays in the map with an empty list.
        std::vector<HarvestOption>& options = out.map[static_cast<TileId>(*id)];
        for (const auto& item : it.value()) {
            std::string why;
            if (auto option = parseOption(item, why)) options.push_back(*option);
            else out.errors.push_back("option of " + it.key() + " dropped: " + why);
        }
    }
    return out;
}

nlohmann::ordered_json toJson(const HarvestEntry& entry) {
    nlohmann::ordered_json out;
    out["rawIndex"] = entry.rawIndex;
    out["row"] = entry.row;
    out["column"] = entry.column;
    switch (entry.kind) {
    case HarvestKind::Swap:
        out["okey"] = true;
        // Written only when the option carried it, false included, so absent and false remain
        // distinct for the server.
        if (entry.isDouble) out["double"] = *entry.isDouble;
        break;
    case HarvestKind::RunExtension: out["type"] = 2; break;
    case HarvestKind::GroupExtension: out["type"] = 1; break;
    }
    return out;
}

nlohmann::ordered_json toJson(const std::vector<HarvestEntry>& entries) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const HarvestEntry& e : entries) out.push_back(toJson(e));
    return out;
}

}  // namespace okey
