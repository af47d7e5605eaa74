/*
 * Turns the server's room list JSON into checked records. readList runs read on each item, leaves
 * out the ones that yield nothing and uses a set of ids to skip repeats. Ordering is a separate
 * step: readList keeps the order received, and a caller that wants the browser's order runs sort
 * on the result.
 */
#include "lobby/RoomListEntry.h"

#include <algorithm>
#include <set>

#include "platform/core/Logger.h"

namespace okey {

namespace {
using Json = nlohmann::json;

// A missing key and a value of another type, such as a null photo, both give an empty string
// instead of an exception.
std::string text(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::optional<RoomListEntry> RoomListEntry::read(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    RoomListEntry e;
    auto id = value.find("id");
    // A numeric id becomes decimal text, so 42 and "42" count as the same room from here on.
    if (id != value.end() && id->is_string()) e.id = id->get<std::string>();
    else if (id != value.end() && id->is_number_integer()) e.id = std::to_string(id->get<std::int64_t>());
    if (e.id.empty()) {
        plat::Logger::warning("room list: an entry without a room id was dropped");
        return std::nullopt;
    }
    // The table's options by the reader of every received RoomSettings: a
    // room whose options do not read (its stake unknown) is not offered.
    std::string error;
    auto info = value.find("roomInfo");
    auto settings = info != value.end() ? parseRoomSettings(*info, error) : std::nullopt;
    if (!settings) {
        plat::Logger::warning("room list: room " + e.id + " dropped, its options do not read (" +
                              (error.empty() ? std::string("none given") : error) + ")");
        return std::nullopt;
    }
    e.roomInfo = *settings;
    auto users = value.find("users");
    if (users != value.end() && users->is_array()) {
        // Bounded by both sizes: a short array leaves the remaining seats free, and elements past
        // SEAT_COUNT are ignored.
        for (std::size_t s = 0; s < SEAT_COUNT && s < users->size(); ++s) {
            const Json& u = (*users)[s];
            if (!u.is_object()) continue;  // null: a free seat
            e.users[s] = SeatOccupant{text(u, "name"), text(u, "photo")};
        }
    }
    return e;
}

std::vector<RoomListEntry> RoomListEntry::readList(const Json& value) {
    std::vector<RoomListEntry> list;
    if (!value.is_array()) {
        if (!value.is_null()) plat::Logger::warning("room list: the payload is not a list");
        return list;
    }
    std::set<std::string> seen;
    for (const Json& item : value) {
        auto e = read(item);
        if (!e) continue;
        // insert reports false for an id already in the set. Only readable entries get this far,
        // so a broken first copy does not block a later good one.
        if (!seen.insert(e->id).second) {
            plat::Logger::warning("room list: room " + e->id + " listed twice");
            continue;
        }
        list.push_back(std::move(*e));
    }
    return list;
}

void RoomListEntry::sort(std::vector<RoomListEntry>& list) {
    std::stable_sort(list.begin(), list.end(), [](const RoomListEntry& a, const RoomListEntry& b) {
        return a.roomInfo.min_coin < b.roomInfo.min_coin;
    });
}

}  // namespace okey
