/*
 * Builds typed player, room and tile records out of JSON, filling a local record step by step and
 * returning it only once the last check has passed. The field readers and the parsers share one
 * `error` string by reference, and a false from a reader ends the parse. The room parser runs the
 * player parser on each entry of its list with a separate reason string, so a bad player costs a
 * seat, while a bad field of the room itself rejects the whole room.
 */
#include "table/TableRecords.h"

#include <limits>

#include "platform/core/Logger.h"
#include "shell/JsonFields.h"

namespace okey {
namespace {

using Json = nlohmann::json;

using fields::readBool;
using fields::readInt;
using fields::readText;
using fields::readUnsigned;

}  // namespace

std::optional<PlayerRecord> parsePlayerRecord(const Json& value, std::string& error) {
    if (!value.is_object()) {
        error = "player is not an object";
        return std::nullopt;
    }
    PlayerRecord p;
    if (!readText(value, "_id", p._id, error) || !readText(value, "name", p.name, error) ||
        !readText(value, "photo", p.photo, error))
        return std::nullopt;
    if (p._id.empty()) {
        error = "player has no `_id`";
        return std::nullopt;
    }
    std::optional<std::uint32_t> slot;
    if (!readUnsigned(value, "slot", slot, error)) return std::nullopt;
    // The optional tells an absent slot from seat 0. The upper bound also lets parseRoomRecord use
    // the slot as an array index: 3 passes, 4 is refused.
    if (!slot || *slot >= SEAT_COUNT) {
        error = "player `slot` is missing or not a seat 0..3";
        return std::nullopt;
    }
    p.slot = *slot;
    return p;
}

std::optional<RoomRecord> parseRoomRecord(const Json& value, std::string& error) {
    if (!value.is_object()) {
        error = "room is not an object";
        return std::nullopt;
    }
    RoomRecord r;
    auto id = value.find("id");
    // An integer id is kept as text, so 42 becomes "42". Any other type leaves `id` empty and ends
    // at the check below.
    if (id != value.end() && id->is_string()) r.id = id->get<std::string>();
    else if (id != value.end() && id->is_number_integer()) r.id = std::to_string(id->get<std::int64_t>());
    if (r.id.empty()) {
        error = "room has no `id`";
        return std::nullopt;
    }
    if (!readUnsigned(value, "capacity", r.capacity, error) || !readUnsigned(value, "round", r.round, error) ||
        !readBool(value, "isTournament", r.isTournament, error))
        return std::nullopt;
    // Absent or null settings stay unset; settings that are present but do not parse reject the
    // room.
    if (auto s = value.find("roomSettings"); s != value.end() && !s->is_null()) {
        r.roomSettings = parseRoomSettings(*s, error);
        if (!r.roomSettings) return std::nullopt;
    }
    auto users = value.find("users");
    if (users != value.end() && !users->is_null()) {
        if (!users->is_array()) {
            error = "room `users` is not a list";
            return std::nullopt;
        }
        std::array<bool, SEAT_COUNT> taken{};
        for (const auto& u : *users) {
            std::string why;
            auto p = parsePlayerRecord(u, why);
            if (!p) {
                plat::Logger::warning("room " + r.id + ": player dropped: " + why);
                continue;
            }
            // The first player listed keeps the seat: of two entries with slot 2, the later one is
            // dropped.
            if (taken[p->slot]) {
                plat::Logger::warning("room " + r.id + ": second player in seat " + std::to_string(p->slot) +
                                      " dropped");
                continue;
            }
            taken[p->slot] = true;
            r.users.push_back(std::move(*p));
        }
    }
    return r;
}

std::optional<Tile> parseTileRecord(const Json& value, std::string& error) {
    if (!value.is_object()) {
        error = "tile is not an object";
        return std::nullopt;
    }
    // Read as signed 64-bit so that a negative number reaches the range checks: a value of -1 is
    // refused there, where a direct cast to unsigned would make it huge.
    std::optional<std::int64_t> id, v, colour;
    if (!readInt(value, "rawIndex", id, error) || !readInt(value, "value", v, error) ||
        !readInt(value, "colorIndex", colour, error))
        return std::nullopt;
    if (!id || !isTileId(*id)) {
        error = "tile id is missing or no tile";
        return std::nullopt;
    }
    if (!v || *v < 0 || *v > MAX_VALUE || !colour || *colour < 0 || *colour >= COLOR_COUNT) {
        error = "tile face is missing or no face";
        return std::nullopt;
    }
    Tile t;
    t.rawIndex = static_cast<TileId>(*id);
    t.value = static_cast<unsigned>(*v);
    t.colorIndex = static_cast<unsigned>(*colour);
    if (!readBool(value, "isOkey", t.isOkey, error) || !readBool(value, "isFakeOkey", t.isFakeOkey, error) ||
        !readBool(value, "isClosed", t.isClosed, error))
        return std::nullopt;
    return t;
}

}  // namespace okey
