/*
 * Turns the JSON payload of a completed move into a checked MoveResult. The move type and the seat
 * are read first, then a switch reads the fields that this type needs. A required field that is
 * missing or malformed fills the error text and yields nullopt, so the caller never gets a
 * half-read move. Optional fields of an opening are left at their defaults instead.
 */
#include "app/MoveResult.h"

#include "table/TableRecords.h"

namespace okey {

namespace {

using nlohmann::json;

std::optional<long long> integer(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    // A value above INT64_MAX would turn negative when read as long long, so it counts as absent.
    if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX))
        return std::nullopt;
    return it->get<long long>();
}

// A missing field and one that is not a boolean both read as false.
bool flag(const json& obj, const char* name) {
    auto it = obj.find(name);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// All or nothing: a single bad id refuses the whole list. An empty list, or an empty row, passes.
std::optional<MeldList> rows(const json& value, std::string& error) {
    if (!value.is_array()) {
        error = "openedHands is not a list";
        return std::nullopt;
    }
    MeldList out;
    for (const json& row : value) {
        if (!row.is_array()) {
            error = "a row of openedHands is not a list";
            return std::nullopt;
        }
        std::vector<TileId> ids;
        for (const json& id : row) {
            // The id is checked as a long long before the cast to TileId, so the cast sees valid
            // ids only.
            if (!id.is_number_integer() || !isTileId(id.get<long long>())) {
                error = "openedHands holds " + id.dump() + ", no tile";
                return std::nullopt;
            }
            ids.push_back(static_cast<TileId>(id.get<long long>()));
        }
        out.push_back(std::move(ids));
    }
    return out;
}

// Puts the field's name in front of the parser's reason, so the log tells which record failed.
std::optional<Tile> tileField(const json& obj, const char* name, std::string& error) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        error = std::string("no ") + name;
        return std::nullopt;
    }
    std::string why;
    auto tile = parseTileRecord(*it, why);
    if (!tile) error = std::string(name) + ": " + why;
    return tile;
}

}  // namespace

// mySeat may be SEAT_COUNT when no local seat is known; no accepted turnSlot equals it, so the
// move then counts as another seat's.
std::optional<MoveResult> parseMoveResult(const json& value, unsigned mySeat, std::string& error) {
    if (!value.is_object()) {
        error = "move result is not an object";
        return std::nullopt;
    }
    MoveResult out;
    auto type = integer(value, "moveType");
    auto seat = integer(value, "turnSlot");
    // The range is tested before the cast to unsigned: a seat of -1 is refused here instead of
    // becoming a huge index.
    if (!type || !seat || *seat < 0 || *seat >= static_cast<long long>(SEAT_COUNT)) {
        error = "move result without a move type and a seat";
        return std::nullopt;
    }
    out.moveType = static_cast<int>(*type);
    out.turnSlot = static_cast<unsigned>(*seat);
    const bool local = out.turnSlot == mySeat;
    switch (out.moveType) {
    case 2:
        out.random = flag(value, "random");
        // Reads as null when absent. A take with null is accepted and leaves takenBlock unset, so
        // users of the result must test it.
        out.takenRaw = value.value("takenBlock", json());
        // The player's own draw names its tile by id; the table reads that.
        if (!(local && out.random) && !out.takenRaw.is_null()) {
            out.takenBlock = tileField(value, "takenBlock", error);
            if (!out.takenBlock) return std::nullopt;
        }
        break;
    case 1:
        out.givenBlock = tileField(value, "givenBlock", error);
        if (!out.givenBlock) return std::nullopt;
        break;
    case 5:
        out.takenBlock = tileField(value, "takenBlock", error);
        if (!out.takenBlock) return std::nullopt;
        break;
    case 3: {
        auto open = value.find("openType");
        if (open == value.end() || !open->is_string() || (*open != "set" && *open != "double")) {
            error = "opening without an openType of set or double";
            return std::nullopt;
        }
        out.openType = open->get<std::string>();
        auto hands = value.find("openedHands");
        if (hands == value.end()) {
            error = "opening without openedHands";
            return std::nullopt;
        }
        auto read = rows(*hands, error);
        if (!read) return std::nullopt;
        out.openedHands = std::move(*read);
        out.isRedo = flag(value, "isRedo");
        out.isHarvested = flag(value, "isHarvested");
        if (auto name = value.find("playerName"); name != value.end() && name->is_string())
            out.playerName = name->get<std::string>();
        // These three stay unset when missing or not whole numbers; the opening is accepted all
        // the same.
        out.handScore = integer(value, "handScore");
        out.openedHandsNum = integer(value, "openedHandsNum");
        out.totalOpenedHandScore = integer(value, "totalOpenedHandScore");
        break;
    }
    // Type 4 also ends here, since it needs nothing beyond the type and the seat.
    default: break;
    }
    return out;
}

}  // namespace okey
