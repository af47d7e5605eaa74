#pragma once
// One row of the friends, online-player and friendship-request lists, as
// the server sends it, with the action last asked for in the row.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct PlayerListRow {
    std::string _id;
    std::string name;     // plain text
    std::string photo;    // a media path, or empty
    std::optional<std::string> status;  // absent in friendship requests
    std::string target;   // "profile" or "invite", set by the row's cell

    // Rows of a list; entries without a text _id are skipped, other fields
    // of the wrong type read as empty.
    static std::vector<PlayerListRow> readList(const nlohmann::json& items);
};

// The seat an invitation is for.
struct SeatInvitation {
    std::string roomId;
    int slot = 0;  // 0 to 3, as the server numbers seats
};

}  // namespace okey
