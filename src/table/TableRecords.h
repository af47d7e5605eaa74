#pragma once
// The room, seat and chat records of a table as the server sends them, read
// with checks: the server is not trusted to send well-formed records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/TileId.h"
#include "shell/RoomSettings.h"

namespace okey {

constexpr unsigned SEAT_COUNT = 4;

// One seated user; `slot` is the absolute seat 0..3.
struct PlayerRecord {
    std::string _id;
    std::string name;
    std::string photo;
    unsigned slot = 0;
    bool operator==(const PlayerRecord&) const = default;
};

struct RoomRecord {
    std::string id;
    std::optional<std::uint32_t> capacity;
    std::optional<std::uint32_t> round;
    std::vector<PlayerRecord> users;
    bool isTournament = false;
    std::optional<RoomSettings> roomSettings;
};

// A line of the chat list; `index` is the bubble colour.
struct ChatLine {
    std::string name;
    std::string avatar;
    std::string message;
    unsigned index = 0;
};

// Parsers: nothing (and the reason) for a value that is not a usable record.
// (The room's settings: parseRoomSettings and toJson of shell/RoomSettings.h.)
std::optional<PlayerRecord> parsePlayerRecord(const nlohmann::json& value, std::string& error);
// Players that are no usable record, or that take a seat already taken, are
// dropped and logged; the room itself needs an `id`.
std::optional<RoomRecord> parseRoomRecord(const nlohmann::json& value, std::string& error);

// A tile as a move result carries it: `value`, `colorIndex`, `rawIndex` and
// the flags `isOkey`, `isFakeOkey`, `isClosed` (absent: false). The id must be
// a tile id (0..105), the face a face (value 0..13, colour 0..3).
std::optional<Tile> parseTileRecord(const nlohmann::json& value, std::string& error);

}  // namespace okey
