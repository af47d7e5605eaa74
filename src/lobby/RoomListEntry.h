#pragma once
// One open table of the server's room list, read with checks, and the
// order the browser shows the list in.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "table/TableRecords.h"

namespace okey {

struct SeatOccupant {
    std::string name;
    std::string photo;
};

struct RoomListEntry {
    std::string id;
    // The table's options (parseRoomSettings).
    RoomSettings roomInfo;
    // Seat s as the server numbers seats; empty for a free seat.
    std::array<std::optional<SeatOccupant>, SEAT_COUNT> users;

    // Nothing (logged) for an entry without a room id or whose options do not read.
    static std::optional<RoomListEntry> read(const nlohmann::json& value);
    // The usable entries of a list, in the server's order; anything but a
    // list reads as an empty one. Rooms listed twice keep their first entry.
    static std::vector<RoomListEntry> readList(const nlohmann::json& value);
    // Ascending entry chips; rooms of equal entry keep the server's order.
    static void sort(std::vector<RoomListEntry>& list);
};

}  // namespace okey
